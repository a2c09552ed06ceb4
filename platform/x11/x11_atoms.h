#pragma once

// The atoms the program uses besides those X predefines and those the EWMH
// connection interns with the field's library, in one list: the enum and
// the names are both made from it.

#define VORLIX_X11_ATOMS(X) X(wm_delete_window, "WM_DELETE_WINDOW")

// Numbered from 0 without gaps, as array indexes need: net_active_window is 0, utf8_string 16, and
// count, which must stay last, comes out as 17, the size of the name table.
enum class x11_atom {
// Drops the X name; the comma left after the last entry lets count follow.
#define VORLIX_X11_ATOM_ENUM(name, text) name,
    VORLIX_X11_ATOMS(VORLIX_X11_ATOM_ENUM)
#undef VORLIX_X11_ATOM_ENUM
    count
};
