#pragma once

#include <QString>

// A modal message with one OK button and no icon.
class message_service
{
public:
    virtual ~message_service() = default;
    // Returns when the user has closed the message.
    virtual void show_message(const QString &text) = 0;
};

// A QMessageBox captioned with the application title.
class message_box final : public message_service
{
public:
    explicit message_box(QString caption) : caption_(std::move(caption)) {}
    void show_message(const QString &text) override;

private:
    QString caption_;
};
