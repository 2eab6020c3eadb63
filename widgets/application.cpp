/*
 * Derives a title from the running program's path and puts it on a blocking message box that shows
 * a caught error.
 */
#include "widgets/application.h"

#include "core/run_error.h"

#include <QApplication>
#include <QMessageBox>

QString ApplicationTitle(const QString& programPath)
{
    QString name = programPath.mid(programPath.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    // "/opt/axisMap.v2.bin" is first reduced to "axisMap.v2.bin", cut here to "axisMap" and
    // returned as "axismap". A name that starts with a dot becomes empty and is returned before
    // its first character is read.
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    // Keep the first character whole even when it is a surrogate pair.
    const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(first) + name.mid(first).toLower();
}

void ShowErrorBox(const std::exception& error)
{
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(QCoreApplication::applicationFilePath()),
                    QString::fromStdString(WithFullStop(error.what())), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
