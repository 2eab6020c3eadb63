// The application's one error handler: an error that ends an event handler
// is shown in a modal box and the program carries on.
#pragma once

#include <QString>

#include <exception>

// The program file's name without its folder and without everything from
// its first "." on, every character after the first in lower case.
QString ApplicationTitle(const QString& programPath);

// The stop box: the error's message with the full-stop rule, one OK button,
// modal for the whole application.
void ShowErrorBox(const std::exception& error);

// Runs an event handler and hands any error it raises to ShowErrorBox. Qt is
// built without exception support and cannot pass an error through its event
// dispatch, so every handler of ours that may fail runs through here and no
// error ever leaves one.
template <class THandler>
void HandleEvent(THandler&& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        ShowErrorBox(error);
    }
}
