// Errors that end a run. Nothing in the run handles them; the caller shows
// the message (the window in a message box, the headless runner on stderr).
#pragma once

#include <stdexcept>
#include <string>

class TRunError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failed file operation or an invalid number, with its Windows-style code
// and, where known, the file it concerns (which the message never names).
class TIoError : public TRunError {
public:
    explicit TIoError(int code, std::string fileName = {});
    int Code() const { return code_; }
    const std::string& FileName() const { return fileName_; }
    static std::string MessageFor(int code);

private:
    int code_;
    std::string fileName_;
};

enum class TArithmeticKind { Overflow, InvalidOperation };

// Overflow or an invalid operation on extreme input values; its message
// follows from its kind.
class TArithmeticError : public TRunError {
public:
    explicit TArithmeticError(TArithmeticKind kind);
    TArithmeticKind Kind() const { return kind_; }

private:
    TArithmeticKind kind_;
};

// Input that does not fit the fixed-size work state.
class TLimitError : public TRunError {
public:
    using TRunError::TRunError;
};

namespace IoCode {
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int SharingViolation = 32;
inline constexpr int DiskFull = 112;
inline constexpr int InvalidNumber = 106;
}  // namespace IoCode

// The Windows system error code for an errno value of a file operation.
int IoCodeFromErrno(int err);

inline const char* const OverflowMessage = "Floating point overflow";
inline const char* const InvalidOperationMessage = "Invalid floating point operation";

// The message as shown to the user: a full stop is added when the text is
// not empty and its last character sorts after '.' (every letter and digit).
std::string WithFullStop(const std::string& message);
