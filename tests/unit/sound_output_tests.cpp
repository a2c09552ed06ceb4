// What the sound module tells an alarm plays into, from what the server
// says of its sink and of the program's own stream: a mute on either is
// muted, every channel of either at silence is volume zero, and a channel
// still up is heard.

#include "output_state.h"

#include <QtTest>

#include <initializer_list>

namespace {

pa_cvolume volume(std::initializer_list<pa_volume_t> channels)
{
    pa_cvolume made{};
    for (pa_volume_t channel : channels)
        made.values[made.channels++] = channel;
    return made;
}

const pa_volume_t full = PA_VOLUME_NORM;
const pa_volume_t zero = PA_VOLUME_MUTED;

} // namespace

class sound_output_tests : public QObject
{
    Q_OBJECT

private slots:
    void sink_and_stream_data();
    void sink_and_stream();
};

void sound_output_tests::sink_and_stream_data()
{
    QTest::addColumn<bool>("sink_muted");
    QTest::addColumn<pa_cvolume>("sink");
    QTest::addColumn<bool>("stream_muted");
    QTest::addColumn<pa_cvolume>("stream");
    QTest::addColumn<vorlix_sound_output>("told");

    QTest::newRow("both up") << false << volume({full, full}) << false << volume({full, full}) << vorlix_sound_audible;
    QTest::newRow("both low, not zero") << false << volume({1, 1}) << false << volume({1}) << vorlix_sound_audible;
    QTest::newRow("sink muted") << true << volume({full, full}) << false << volume({full, full}) << vorlix_sound_muted;
    QTest::newRow("stream muted") << false << volume({full, full}) << true << volume({full, full})
                                  << vorlix_sound_muted;
    QTest::newRow("sink at zero") << false << volume({zero, zero}) << false << volume({full, full})
                                  << vorlix_sound_volume_zero;
    QTest::newRow("stream at zero") << false << volume({full, full}) << false << volume({zero, zero})
                                    << vorlix_sound_volume_zero;
    QTest::newRow("mono stream at zero") << false << volume({full, full}) << false << volume({zero})
                                         << vorlix_sound_volume_zero;
    QTest::newRow("one sink channel at zero") << false << volume({zero, full}) << false << volume({full, full})
                                              << vorlix_sound_audible;
    QTest::newRow("one stream channel at zero") << false << volume({full, full}) << false
                                                << volume({full, full, zero, full, full, full})
                                                << vorlix_sound_audible;
    QTest::newRow("each at zero on another channel")
        << false << volume({zero, full}) << false << volume({full, zero}) << vorlix_sound_audible;
    // The mute is what the person has to undo first.
    QTest::newRow("sink muted, stream at zero") << true << volume({full, full}) << false << volume({zero, zero})
                                                << vorlix_sound_muted;
    QTest::newRow("sink at zero, stream muted") << false << volume({zero, zero}) << true << volume({full, full})
                                                << vorlix_sound_muted;
    QTest::newRow("muted sink at zero") << true << volume({zero, zero}) << false << volume({full, full})
                                        << vorlix_sound_muted;
    // A stream that has no volume of its own, such as a passthrough one.
    QTest::newRow("stream without a volume") << false << volume({full, full}) << false << volume({})
                                             << vorlix_sound_audible;
}

void sound_output_tests::sink_and_stream()
{
    QFETCH(bool, sink_muted);
    QFETCH(pa_cvolume, sink);
    QFETCH(bool, stream_muted);
    QFETCH(pa_cvolume, stream);
    QFETCH(vorlix_sound_output, told);

    const output_stage stages[] = {pulse_stage(sink_muted, sink), pulse_stage(stream_muted, stream)};
    QCOMPARE(output_through(stages), told);
    // Whichever comes first on the way out.
    const output_stage reversed[] = {stages[1], stages[0]};
    QCOMPARE(output_through(reversed), told);
}

QTEST_APPLESS_MAIN(sound_output_tests)
#include "sound_output_tests.moc"
