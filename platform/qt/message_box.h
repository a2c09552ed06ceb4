#pragma once

// Messages as a QMessageBox with no icon, captioned with the application title.

#include "message_service.h"

class message_box final : public message_service
{
public:
    explicit message_box(QString caption) : caption_(std::move(caption)) {}
    void show_message(const QString &text) override;

private:
    QString caption_;
};
