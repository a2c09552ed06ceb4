#pragma once

// The entry points of the sound module (libvorlix-sound.so), which the
// program opens when a run starts so that starting it never loads the
// audio libraries. They return at once: the files are opened and played on
// the module's own thread, and no failure there, of memory or of a file,
// reaches the caller.
extern "C" {

// What an alarm plays into.
enum vorlix_sound_output
{
    vorlix_sound_audible,
    vorlix_sound_muted,       // the sink, the stream or a mixer switch is off
    vorlix_sound_volume_zero, // the sink, the stream or a mixer volume is at silence
    vorlix_sound_no_output,   // neither a sound server nor an ALSA device plays
};

// Ends whatever plays and loops, from its first sample until stopped, the
// first of the local files named in `paths` (ending with a null pointer)
// that can be decoded and holds a sound. With none, nothing plays.
void vorlix_sound_play_first(const char *const *paths);

// Ends whatever plays, dropping what the server holds of it.
void vorlix_sound_stop();

// `told` is called on the module's thread with `data` and what each alarm
// plays into, once known, and again whenever that changes while it rings;
// an alarm without a file that plays tells nothing. A null `told` ends the
// telling: once this returns, no call of the one before is under way.
void vorlix_sound_on_output(void (*told)(vorlix_sound_output output, void *data), void *data);
}

inline constexpr char vorlix_sound_play_first_symbol[] = "vorlix_sound_play_first";
inline constexpr char vorlix_sound_stop_symbol[] = "vorlix_sound_stop";
inline constexpr char vorlix_sound_on_output_symbol[] = "vorlix_sound_on_output";
