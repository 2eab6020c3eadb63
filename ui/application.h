// The application object and its one error handler: an error that ends an
// event handler is shown in a modal box and the program carries on.
#pragma once

#include <QApplication>
#include <QString>

#include <exception>

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The program file's name without its folder and without everything from
// its first "." on, every character after the first in lower case.
QString ApplicationTitle(const QString& programPath);

// The stop box: the error's message with the full-stop rule, one OK button,
// modal for the whole application.
void ShowErrorBox(const std::exception& error);

// Runs an event handler and hands any error it raises to ShowErrorBox. Qt's
// widget code is built without exception support, so an error must never
// unwind through it; handlers connected to signals go through here.
template <class THandler>
void HandleEvent(THandler&& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        ShowErrorBox(error);
    }
}
