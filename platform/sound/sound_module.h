#pragma once

// The entry points of the sound module (libvorlix-sound.so), which the
// program opens at its first alarm so that starting it never loads the
// audio libraries. Both return at once: playback runs on the module's own
// thread.
extern "C" {

// Ends whatever plays and loops the file at `path` (a local file name) from
// its first sample until stopped. A file that cannot be decoded plays nothing.
void vorlix_sound_play(const char *path);

// Ends whatever plays, dropping what the server holds of it.
void vorlix_sound_stop();
}

inline constexpr char vorlix_sound_play_symbol[] = "vorlix_sound_play";
inline constexpr char vorlix_sound_stop_symbol[] = "vorlix_sound_stop";
