#include "widgets/viewer_instance.h"

#include "app/viewer_request.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

namespace {

// How long a request waits for an open viewer to answer before a viewer of
// its own is started.
constexpr int ViewerAnswerMs = 3000;
// A client that connects and says nothing is let go after this long.
constexpr int RequestTimeoutMs = 10000;
constexpr QFileDevice::Permissions OwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions Others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;

// A folder only the user can reach: the session's runtime folder, or one of
// our own under the temporary folder when the session has none. Others
// could otherwise plant a socket or lock under the name first.
QString PrivateFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    const QString own = QDir::temp().filePath(QStringLiteral("axismap-%1").arg(::getuid()));
    // The result is ignored because the folder may remain from an earlier run; the checks below
    // decide on what is there now. A single group or other permission bit is enough to turn it
    // down.
    QDir().mkdir(own, OwnerOnly);
    const QFileInfo info(own);
    if (!info.isDir() || info.isSymLink() || info.ownerId() != ::getuid() || (info.permissions() & Others))
        return {};
    return own;
}

QString CanonicalFolder(const QString& folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    // The canonical path is empty when the folder does not exist, so the cleaned absolute path
    // stands in and different missing folders still get different names.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

}  // namespace

QString ViewerSocketPath(const QString& folder)
{
    const QString place = PrivateFolder();
    if (place.isEmpty())
        return {};
    // Hashing gives a fixed name of 37 characters, 13 of prefix and 24 of hex, however long the
    // folder's path is; local socket paths have a small length limit.
    const QByteArray hash = QCryptographicHash::hash(CanonicalFolder(folder).toUtf8(), QCryptographicHash::Sha256);
    return QDir(place).filePath(QStringLiteral("axismap-view-") + QString::fromLatin1(hash.toHex().left(24)));
}

bool SameFolder(const QString& a, const QString& b) { return CanonicalFolder(a) == CanonicalFolder(b); }

QString ViewerProgram()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("axismap-view"));
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(QStringLiteral("axismap-view"));
}

bool StartDetachedProcess(const QString& program, const QStringList& arguments, const QString& folder)
{
    return QProcess::startDetached(program, arguments, folder);
}

QString ShowInViewer(const QString& folder, const QStringList& arguments, const TStartDetached& start,
                     const QString& caller)
{
    std::vector<std::string> request;
    for (const QString& argument : arguments)
        request.push_back(argument.toStdString());
    if (AskViewerOf(folder, request, ViewerAnswerMs))
        return {};
    const QString program = ViewerProgram();
    if (program.isEmpty())
        return "Cannot open the viewer: axismap-view is neither beside " + caller + " nor on PATH";
    if (!start(program, arguments, folder))
        return "Cannot start " + program;
    return {};
}

std::optional<QString> AskViewerOf(const QString& folder, const std::vector<std::string>& arguments, int waitMs)
{
    const QString path = ViewerSocketPath(folder);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    // One deadline covers both connecting and waiting for the reply, so the two together stay
    // within waitMs.
    const QDeadlineTimer deadline(waitMs);
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return std::nullopt;
    socket.write(QByteArray::fromStdString(ViewerRequestLine(arguments)));
    // The reply may arrive in pieces, so reading waits for a whole line.
    while (!socket.canReadLine())
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return std::nullopt;
    const QString answer = QString::fromUtf8(socket.readLine()).trimmed();
    const QString shown = QStringLiteral("shown ");
    if (!answer.startsWith(shown))
        return std::nullopt;
    return answer.mid(shown.size());
}

TViewerInstance::TViewerInstance(QObject* parent) : QObject(parent)
{
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Answer(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QTimer::singleShot(RequestTimeoutMs, socket, [socket] { socket->abort(); });
            // Data may have arrived before readyRead was connected, and no further signal would
            // announce it, so the socket is tried once at once.
            Answer(socket);
        }
    });
}

TViewerInstance::~TViewerInstance() { Release(); }

bool TViewerInstance::Hold(const QString& folder)
{
    const QString path = ViewerSocketPath(folder);
    if (Holds() && path == path_)
        return true;
    Release();
    if (path.isEmpty())
        return false;
    // A lock file is a few bytes; what else has its name (a FIFO, which
    // would hold the viewer before it shows) is not ours to read or take.
    const QFileInfo taken(path + QStringLiteral(".lock"));
    if (taken.exists() && (!taken.isFile() || taken.size() > 4096))
        return false;
    auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    // Held as long as the viewer runs; a viewer that died leaves a lock
    // that the next one takes over.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    // With the lock ours, a socket file left there is a dead viewer's.
    QLocalServer::removeServer(path);
    if (!server_.listen(path))
        return false;
    lock_ = std::move(lock);
    path_ = path;
    return true;
}

void TViewerInstance::Release()
{
    // Closing removes the socket file, so it comes before the unlock; in the other order another
    // viewer could already be listening at the path and lose its file.
    server_.close();
    lock_.reset();
    path_.clear();
}

void TViewerInstance::Answer(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        // An incomplete line is left buffered for the next readyRead, until it reaches the size
        // limit without a line end and the connection is dropped.
        if (socket->bytesAvailable() >= qint64(MaxViewerRequestBytes))
            socket->abort();
        return;
    }
    const std::optional<std::vector<std::string>> arguments = ReadViewerRequestLine(socket->readLine().toStdString());
    std::optional<QString> shown;
    if (arguments && Requested)
        shown = Requested(*arguments);
    socket->write(shown ? "shown " + shown->toUtf8() + "\n" : QByteArray("refused\n"));
    // Unlike abort(), this lets the written reply go out before the connection closes.
    socket->disconnectFromServer();
}
