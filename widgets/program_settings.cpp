#include "widgets/program_settings.h"

#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr qint64 LargestSettings = qint64(1) << 20;

// Settings kept for this run only, in a folder that goes with the program.
QString StandInFile(const QString& program)
{
    static QTemporaryDir folder;
    return folder.isValid() ? folder.filePath(program + QStringLiteral(".conf")) : QString();
}

}  // namespace

QString SettingsFile(const QString& program)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/axismap/") +
           program + QStringLiteral(".conf");
}

std::unique_ptr<QSettings> ProgramSettings(const QString& program)
{
    // Looked at before QSettings, which reads its file as it is made.
    const QFileInfo file(SettingsFile(program));
    if (!file.exists() || (file.isFile() && file.size() <= LargestSettings))
        return std::make_unique<QSettings>(QStringLiteral("axismap"), program);
    static QSet<QString> said;
    if (!said.contains(program)) {
        said.insert(program);
        std::fprintf(stderr, "%s: %s is no ordinary settings file; nothing is remembered this time\n",
                     program.toLocal8Bit().constData(), file.filePath().toLocal8Bit().constData());
    }
    return std::make_unique<QSettings>(StandInFile(program), QSettings::IniFormat);
}
