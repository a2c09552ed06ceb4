#include "looping_sound.h"

#include "sound_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString looping_sound::find(const QString &file_name)
{
    const QString program_dir = QCoreApplication::applicationDirPath();
    const QString candidates[] = {
        QDir::current().filePath(file_name),
        QDir(program_dir).filePath(file_name),
        QDir(program_dir).filePath(QStringLiteral("../share/vorlix-timer/") + file_name),
    };
    for (const QString &path : candidates) {
        if (QFileInfo(path).isFile())
            return QFileInfo(path).canonicalFilePath();
    }
    return {};
}

bool looping_sound::open_module()
{
    if (!tried_) {
        tried_ = true;
        // Installed as in the build tree: lib/vorlix-timer/ beside bin/.
        module_.setFileName(QCoreApplication::applicationDirPath()
                            + QStringLiteral("/../lib/vorlix-timer/libvorlix-sound.so"));
        play_ = reinterpret_cast<decltype(play_)>(module_.resolve(vorlix_sound_play_symbol));
        stop_ = reinterpret_cast<decltype(stop_)>(module_.resolve(vorlix_sound_stop_symbol));
        if (!play_ || !stop_)
            play_ = nullptr;
    }
    return play_ != nullptr;
}

void looping_sound::play_looping(const QString &file_name)
{
    const QString path = find(file_name);
    if (path.isEmpty()) {
        stop();
        return;
    }
    if (open_module())
        play_(QFile::encodeName(path).constData());
}

void looping_sound::stop()
{
    // Nothing can play before the module is open.
    if (play_)
        stop_();
}
