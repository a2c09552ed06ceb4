#pragma once

// The entry points of the sound module (libvorlix-sound.so), which the
// program opens when a run starts so that starting it never loads the
// audio libraries. Both return at once: the files are opened and played on
// the module's own thread, and no failure there, of memory or of a file,
// reaches the caller.
extern "C" {

// Ends whatever plays and loops, from its first sample until stopped, the
// first of the local files named in `paths` (ending with a null pointer)
// that can be decoded and holds a sound. With none, nothing plays.
void vorlix_sound_play_first(const char *const *paths);

// Ends whatever plays, dropping what the server holds of it.
void vorlix_sound_stop();
}

inline constexpr char vorlix_sound_play_first_symbol[] = "vorlix_sound_play_first";
inline constexpr char vorlix_sound_stop_symbol[] = "vorlix_sound_stop";
