#pragma once
// The program's exception classes. Every exception carries its message text and
// the class name the error handler shows ("EDBEngineError:..."), so the handler
// can dispatch on the kind and print the same text whatever the concrete type.

#include <QString>
#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(QString message = {}) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    ~Exception() override = default;

    const QString& Message() const { return m_message; }
    virtual QString ClassName() const { return QStringLiteral("Exception"); }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The silent abort: a refusal has already been shown, the command just stops.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
    QString ClassName() const override { return QStringLiteral("EAbort"); }
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EConvertError"); }
};

class ERangeError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("ERangeError"); }
};

// Any database failure that is not an engine error (a missing field, a closed data set, ...).
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EDatabaseError"); }
};

// An operation the object's state does not allow (a second component of a kind
// a window may hold only once, ...).
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EInvalidOperation"); }
};
