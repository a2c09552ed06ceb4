#pragma once

class QWidget;

// Gives the window the program's icon, the small picture for its title bar
// and the large one for the desktop's window lists, once it has painted its
// first frame: the program's first image read looks through Qt's image
// plugins, which would hold up that frame, and the icon is not needed
// before it.
void give_icon_after_first_paint(QWidget &window);
