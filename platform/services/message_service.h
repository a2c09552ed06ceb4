#pragma once

// The one message the program shows: a modal box with one OK button.

#include <QString>

class message_service
{
public:
    virtual ~message_service() = default;
    // Returns when the user has closed the message.
    virtual void show_message(const QString &text) = 0;
};
