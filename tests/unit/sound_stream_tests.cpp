// The sound module's reader: the alarm and files of any length loop from
// their last frame straight to their first, a file that holds less than it
// claims plays what it holds, files with nothing to play give nothing, and
// a file that changes while it plays ends its sound.

#include "sound_stream.h"

#include <QtEndian>
#include <QtTest>

#include <cstdio>
#include <vector>

namespace {

// A 16-bit PCM WAV file's header, for `frames` frames of `channels` at
// `rate`, whose data chunk claims `claimed` bytes.
QByteArray wav_header(int rate, int channels, quint32 frames, quint32 claimed)
{
    // The sixteen bytes hold, in order, the format tag (1 for PCM), the channels, the frames per
    // second, the bytes per second, the bytes per frame and the bits per sample. 48 kHz stereo
    // gives 192000 bytes per second and 4 per frame.
    QByteArray fmt(16, '\0');
    qToLittleEndian<quint16>(1, fmt.data());
    qToLittleEndian<quint16>(quint16(channels), fmt.data() + 2);
    qToLittleEndian<quint32>(quint32(rate), fmt.data() + 4);
    qToLittleEndian<quint32>(quint32(rate * channels * 2), fmt.data() + 8);
    qToLittleEndian<quint16>(quint16(channels * 2), fmt.data() + 12);
    qToLittleEndian<quint16>(16, fmt.data() + 14);
    QByteArray size(4, '\0');
    qToLittleEndian<quint32>(claimed, size.data());
    QByteArray riff(4, '\0');
    // Counts what follows this field: 36 bytes of tags and chunk headers, then the samples really
    // held. It does not use `claimed`, so only the data chunk's own size can overstate the file.
    qToLittleEndian<quint32>(36 + frames * quint32(channels) * 2, riff.data());
    // The length of 12 is needed because the literal holds zero bytes, and a conversion without it
    // would stop at the first.
    return "RIFF" + riff + QByteArray("WAVEfmt \x10\0\0\0", 12) + fmt + "data" + size;
}

// Mono at 8 kHz.
QByteArray wav(const QByteArray &data, quint32 claimed)
{
    return wav_header(8000, 1, quint32(data.size() / 2), claimed) + data;
}

// Sample `channel` of frame `frame` of the long files: every frame
// differs from its neighbours and from the first.
qint16 long_sample(qint64 frame, int channel)
{
    // The cast keeps the low 16 bits. As 40503 is odd, a channel's values repeat only every 65536
    // frames: frame 0 gives 1 and frame 1 gives -25032.
    return qint16(quint16(frame * 40503 + channel * 9973 + 1));
}

float as_read(qint16 sample)
{
    // Dividing by a power of two is exact in a float, so the tests can compare for equality.
    // -32768 becomes -1 and 16384 becomes 0.5.
    return float(sample) / 32768.0f;
}

// Returns interleaved samples, or an empty vector when the read fails, which is why callers check
// the size.
std::vector<float> read(sound_stream &stream, sf_count_t frames)
{
    std::vector<float> out(std::size_t(frames * stream.channels()));
    if (!stream.read_looping(out.data(), frames))
        return {};
    return out;
}

} // namespace

class sound_stream_tests : public QObject
{
    Q_OBJECT

private slots:
    void the_alarm_loops_from_its_last_sample_to_its_first();
    void files_loop_without_a_gap_data();
    void files_loop_without_a_gap();
    void a_file_plays_what_it_holds();
    void undecodable_files_give_nothing_data();
    void undecodable_files_give_nothing();
    void a_missing_file_or_a_folder_gives_nothing();
    void a_file_that_changes_ends_its_sound_data();
    void a_file_that_changes_ends_its_sound();

private:
    QTemporaryDir folder_;
    QString write(const QString &name, const QByteArray &bytes);
};

QString sound_stream_tests::write(const QString &name, const QByteArray &bytes)
{
    const QString path = folder_.filePath(name);
    QFile file(path);
    // Opening for writing empties an earlier file of the same name, so data rows can share one. A
    // failure ends the whole run, as QVERIFY cannot return from a function that has a result.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void sound_stream_tests::the_alarm_loops_from_its_last_sample_to_its_first()
{
    const QString path = QFINDTESTDATA("../../assets/Allarme4.wav");
    // The alarm's samples read from its data chunk here, apart from the
    // decoder: 16-bit mono PCM.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const qsizetype chunk = bytes.indexOf("data");
    QVERIFY(chunk > 0);
    const qsizetype frames = qFromLittleEndian<quint32>(bytes.constData() + chunk + 4) / 2;
    // Holds only if the samples run to the very end of the file, which also keeps `sample` within
    // `bytes` for every frame below `frames`.
    QCOMPARE(bytes.size(), chunk + 8 + frames * 2);
    const auto sample = [&](qsizetype frame) {
        return as_read(qFromLittleEndian<qint16>(bytes.constData() + chunk + 8 + frame * 2));
    };

    const auto alarm = sound_stream::open(QFile::encodeName(path).toStdString());
    QVERIFY(alarm);
    QCOMPARE(alarm->rate(), 44100);
    QCOMPARE(alarm->channels(), 1);
    // Takes exactly one pass, so the next read has to begin at the file's first sample.
    const std::vector<float> first = read(*alarm, frames);
    QCOMPARE(first.size(), std::size_t(frames));
    // Read on in blocks that do not divide the file, across the seam.
    std::vector<float> again;
    // With 44100 frames the seams fall after samples 44100 and 88200 of these reads, inside the
    // 45th and 89th blocks.
    for (int i = 0; i < 100; ++i) {
        const std::vector<float> block = read(*alarm, 1000);
        again.insert(again.end(), block.begin(), block.end());
    }
    QCOMPARE(again.size(), std::size_t(100000));
    for (qsizetype i = 0; i < frames; ++i)
        if (first[std::size_t(i)] != sample(i))
            QFAIL(qPrintable(QStringLiteral("sample %1 of the first read differs from the file's").arg(i)));
    for (std::size_t i = 0; i < again.size(); ++i)
        if (again[i] != sample(qsizetype(i) % frames))
            QFAIL(qPrintable(QStringLiteral("sample %1 after the first loop differs from the file's").arg(i)));
}

void sound_stream_tests::files_loop_without_a_gap_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<qint64>("frames");

    // The casts matter: a row's values must have exactly the column's type, and a plain int is not
    // a qint64.
    QTest::newRow("one frame") << 8000 << 1 << qint64(1);
    QTest::newRow("a frame short of a read") << 44100 << 1 << qint64(4095);
    QTest::newRow("a frame past a read") << 44100 << 2 << qint64(4097);
    QTest::newRow("10 min, 48 kHz stereo") << 48000 << 2 << qint64(10 * 60 * 48000);
    QTest::newRow("30 min, 48 kHz stereo") << 48000 << 2 << qint64(30 * 60 * 48000);
}

void sound_stream_tests::files_loop_without_a_gap()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(qint64, frames);

    const QString path = folder_.filePath(QStringLiteral("long.wav"));
    {
        // The file lives in its own scope so that it is flushed and closed before the stream opens
        // it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const quint32 bytes = quint32(frames * channels * 2);
        file.write(wav_header(rate, channels, quint32(frames), bytes));
        std::vector<qint16> block;
        for (qint64 at = 0; at < frames;) {
            block.clear();
            // Writes at most 1048576 samples, 2 MiB, at a time, so the half-hour file of about 346
            // MB is never held in memory whole.
            for (; at < frames && block.size() < 1 << 20; ++at)
                for (int c = 0; c < channels; ++c)
                    block.push_back(qToLittleEndian(long_sample(at, c)));
            QVERIFY(file.write(reinterpret_cast<const char *>(block.data()), qint64(block.size() * 2)) > 0);
        }
    }
    const auto stream = sound_stream::open(QFile::encodeName(path).toStdString());
    QVERIFY(stream);
    QCOMPARE(stream->rate(), rate);
    QCOMPARE(stream->channels(), channels);

    // Up to two frames before the end, then across the seam twice.
    constexpr sf_count_t block = 1 << 16;
    std::vector<float> out(std::size_t(block * channels));
    sf_count_t at = 0;
    // A file of one frame skips this loop and starts the next read at frame 0. These reads are
    // checked for success only, not for their samples.
    for (const sf_count_t until = std::max<sf_count_t>(frames - 2, 0); at < until;) {
        const sf_count_t piece = std::min(block, until - at);
        QVERIFY(stream->read_looping(out.data(), piece));
        at += piece;
    }
    // From two frames before the end this takes in those two, two whole passes and the first frame
    // of another.
    const sf_count_t across = 2 * frames + 3;
    std::vector<float> seam(std::size_t(across * channels));
    QVERIFY(stream->read_looping(seam.data(), across));
    for (sf_count_t i = 0; i < across; ++i) {
        const qint64 frame = (at + i) % frames;
        // Files under 5000 frames are compared in full. Longer ones are compared only in the first
        // five and last four frames, each group lying across a seam, which spares hundreds of
        // millions of comparisons.
        for (int c = 0; c < channels && (i < 5 || i > across - 5 || frames < 5000); ++c)
            QCOMPARE(seam[std::size_t(i * channels + c)], as_read(long_sample(frame, c)));
    }
    QFile::remove(path);
}

void sound_stream_tests::a_file_plays_what_it_holds()
{
    // Four samples, where the header claims five hundred: they loop.
    QByteArray data(8, '\0');
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<qint16>(qint16(-16384 * (i % 2 ? 1 : -1)), data.data() + 2 * i);
    const auto sound = sound_stream::open(QFile::encodeName(write("short.wav", wav(data, 1000))).toStdString());
    QVERIFY(sound);
    QCOMPARE(sound->rate(), 8000);
    // The fifth sample is the first again: the loop turns at the last sample held, not at the
    // claimed end.
    QCOMPARE(read(*sound, 6), (std::vector<float>{0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f}));
}

void sound_stream_tests::undecodable_files_give_nothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not a sound file") << QByteArray("7,20,7,20,7");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no samples") << wav({}, 0);
    // Unlike the row above, the header promises 500 samples, so the claimed size alone cannot tell
    // that there is nothing to play.
    QTest::newRow("a header and nothing after it") << wav({}, 1000);
}

void sound_stream_tests::undecodable_files_give_nothing()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!sound_stream::open(QFile::encodeName(write("undecodable.wav", bytes)).toStdString()));
}

void sound_stream_tests::a_missing_file_or_a_folder_gives_nothing()
{
    QVERIFY(!sound_stream::open(QFile::encodeName(folder_.filePath("missing.wav")).toStdString()));
    QVERIFY(!sound_stream::open(QFile::encodeName(folder_.path()).toStdString()));
}

void sound_stream_tests::a_file_that_changes_ends_its_sound_data()
{
    // Each number picks a case of the switch in the test, so a new row needs a case of its own.
    QTest::addColumn<int>("change");
    QTest::newRow("removed") << 0;
    QTest::newRow("rewritten in place, the same size") << 1;
    QTest::newRow("replaced by another file") << 2;
    QTest::newRow("cut short") << 3;
}

void sound_stream_tests::a_file_that_changes_ends_its_sound()
{
    QFETCH(int, change);
    QByteArray data(8000 * 2, '\0');
    // A rising ramp from 0 to 31996, one second long, that stays within 16 bits.
    for (int i = 0; i < 8000; ++i)
        qToLittleEndian<qint16>(qint16(i * 4), data.data() + 2 * i);
    const QString path = write("changing.wav", wav(data, quint32(data.size())));
    const auto sound = sound_stream::open(QFile::encodeName(path).toStdString());
    QVERIFY(sound);
    // Stops at sample 3000, so the samples altered or cut off below still lie ahead of the reader.
    QCOMPARE(read(*sound, 3000).size(), std::size_t(3000));

    // Later than the file's own time stamp, on any file system.
    QTest::qWait(20);
    switch (change) {
    case 0:
        // On Linux a removed file can still be read through a descriptor already open, so its
        // bytes alone would not show the change.
        QVERIFY(QFile::remove(path));
        break;
    case 1: {
        QFile file(path);
        // ReadWrite keeps the contents, where WriteOnly would empty the file and change its size.
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The header takes 44 bytes, so the write begins at byte 12044 and covers samples 6000 to
        // 6049.
        QVERIFY(file.seek(44 + 6000 * 2));
        file.write(QByteArray(100, 'x'));
        break;
    }
    case 2:
        // std::rename replaces an existing target, which QFile::rename refuses to do. The new file
        // has the same bytes and size, so only its identity and times can differ.
        QVERIFY(std::rename(QFile::encodeName(write("other.wav", wav(data, quint32(data.size())))).constData(),
                            QFile::encodeName(path).constData())
                == 0);
        break;
    case 3:
        // Leaves 4000 samples under a header that still claims 8000. A file already short when
        // opened loops over what it holds; one cut while playing must fail.
        QVERIFY(QFile::resize(path, 44 + 4000 * 2));
        break;
    }
    // From sample 3000, 8000 samples run through the end and back to 3000, so the one read meets
    // every part of the file.
    std::vector<float> out(8000);
    QVERIFY(!sound->read_looping(out.data(), 8000));
    QFile::remove(path);
}

QTEST_MAIN(sound_stream_tests)
#include "sound_stream_tests.moc"
