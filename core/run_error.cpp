/*
 * Turns the errno of a failed file call into a Windows-style code, and a code into the text an
 * exception carries. TIoError picks its text from the code alone and keeps the file name beside
 * it, while TArithmeticError picks from two fixed messages by kind.
 */
#include "core/run_error.h"

#include <cerrno>
#include <climits>
#include <utility>
#include <unistd.h>

namespace {

bool WorkingFolderIsGone()
{
    char path[PATH_MAX];
    // getcwd reports ENOENT once the current folder has been removed, which tells a lost folder
    // from a missing file.
    return getcwd(path, sizeof path) == nullptr && errno == ENOENT;
}

}  // namespace

TIoError::TIoError(int code, std::string fileName)
    : TRunError(MessageFor(code)), code_(code), fileName_(std::move(fileName))
{
}

TArithmeticError::TArithmeticError(TArithmeticKind kind)
    : TRunError(kind == TArithmeticKind::Overflow ? OverflowMessage : InvalidOperationMessage), kind_(kind)
{
}

std::string TIoError::MessageFor(int code)
{
    switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
    }
}

std::string WithFullStop(const std::string& message)
{
    // The cast keeps bytes above 127, as in UTF-8 text, from comparing as negative where char is
    // signed. A message ending in '.' or '!' comes back unchanged.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

int IoCodeFromErrno(int err)
{
    switch (err) {
    case ENOENT: return WorkingFolderIsGone() ? IoCode::PathNotFound : IoCode::FileNotFound;
    case ENOTDIR: return IoCode::PathNotFound;
    case EMFILE:
    case ENFILE: return IoCode::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return IoCode::AccessDenied;
    case EWOULDBLOCK:
    case ETXTBSY:
    case EBUSY: return IoCode::SharingViolation;
    case ENOSPC:
    case EDQUOT: return IoCode::DiskFull;
    case ENAMETOOLONG: return 206;  // filename or extension too long
    case ELOOP: return 1921;        // the name cannot be resolved
    case EIO: return 1117;          // I/O device error
    default: return 31;             // a device attached to the system is not functioning
    }
}
