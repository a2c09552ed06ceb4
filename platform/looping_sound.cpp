#include "sound_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

looping_sound::looping_sound() : effect_(new QSoundEffect)
{
    effect_->setLoopCount(QSoundEffect::Infinite);
}

looping_sound::~looping_sound() = default;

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

void looping_sound::play_looping(const QString &file_name)
{
    effect_->stop();
    const QString path = find(file_name);
    if (path.isEmpty())
        return;
    const QUrl source = QUrl::fromLocalFile(path);
    if (effect_->source() != source)
        effect_->setSource(source);
    effect_->play();
}

void looping_sound::stop()
{
    effect_->stop();
}
