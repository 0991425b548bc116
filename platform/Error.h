#pragma once

#include <QString>
#include <stdexcept>

namespace zz {

// An error with a text fit to show to the user.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace zz
