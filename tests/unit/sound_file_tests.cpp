// The sound module's decoder: what it makes of the alarm and of files that
// hold less than they claim or nothing to play.

#include "sound_file.h"

#include <QtEndian>
#include <QtTest>

namespace {

// A mono 16-bit PCM WAV file at 8 kHz whose data chunk claims `claimed`
// bytes and holds `data`.
QByteArray wav(QByteArray data, quint32 claimed)
{
    QByteArray fmt(16, '\0');
    qToLittleEndian<quint16>(1, fmt.data());
    qToLittleEndian<quint16>(1, fmt.data() + 2);
    qToLittleEndian<quint32>(8000, fmt.data() + 4);
    qToLittleEndian<quint32>(16000, fmt.data() + 8);
    qToLittleEndian<quint16>(2, fmt.data() + 12);
    qToLittleEndian<quint16>(16, fmt.data() + 14);
    QByteArray size(4, '\0');
    qToLittleEndian<quint32>(claimed, size.data());
    QByteArray riff(4, '\0');
    qToLittleEndian<quint32>(quint32(36 + data.size()), riff.data());
    return "RIFF" + riff + QByteArray("WAVEfmt \x10\0\0\0", 12) + fmt + "data" + size + data;
}

std::optional<decoded_sound> decode(const QByteArray &bytes)
{
    QTemporaryFile file;
    if (!file.open())
        return std::nullopt;
    file.write(bytes);
    file.close();
    return decode_sound_file(QFile::encodeName(file.fileName()).toStdString());
}

} // namespace

class sound_file_tests : public QObject
{
    Q_OBJECT

private slots:
    void the_alarm_is_one_second_of_mono();
    void a_file_plays_what_it_holds();
    void undecodable_files_give_nothing_data();
    void undecodable_files_give_nothing();
};

void sound_file_tests::the_alarm_is_one_second_of_mono()
{
    const QString path = QFINDTESTDATA("../../assets/Allarme4.wav");
    const std::optional<decoded_sound> alarm = decode_sound_file(QFile::encodeName(path).toStdString());
    QVERIFY(alarm);
    QCOMPARE(alarm->rate, 44100);
    QCOMPARE(alarm->channels, 1);
    QCOMPARE(alarm->samples.size(), std::size_t(44100));
}

void sound_file_tests::a_file_plays_what_it_holds()
{
    // Four samples, where the header claims five hundred.
    QByteArray data(8, '\0');
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<qint16>(qint16(-16384 * (i % 2 ? 1 : -1)), data.data() + 2 * i);
    const std::optional<decoded_sound> sound = decode(wav(data, 1000));
    QVERIFY(sound);
    QCOMPARE(sound->rate, 8000);
    QCOMPARE(sound->samples, (std::vector<float>{0.5f, -0.5f, 0.5f, -0.5f}));
}

void sound_file_tests::undecodable_files_give_nothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not a sound file") << QByteArray("7,20,7,20,7");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no samples") << wav({}, 0);
}

void sound_file_tests::undecodable_files_give_nothing()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!decode(bytes));
}

QTEST_MAIN(sound_file_tests)
#include "sound_file_tests.moc"
