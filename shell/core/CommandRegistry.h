#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class QWidget;

namespace zz {

// What a menu command runs: it creates its report forms, creates its data form owned by
// `owner`, shows it modally and frees them (see runCommandForms).
using CommandFactory = std::function<void(QWidget *owner)>;

// The forms that are built register their commands here; the main window enables only
// registered commands, so a command whose form does not exist yet stays disabled.
// Look-ups between subsystems (a form opening another subsystem's form) go through it too.
class CommandRegistry
{
public:
    static CommandRegistry &instance();

    void add(const QString &command, CommandFactory factory);
    void remove(const QString &command);
    bool has(const QString &command) const;
    // The names of every registered command, in order.
    QStringList commands() const;
    // Runs the command; false when nothing is registered under the name.
    bool run(const QString &command, QWidget *owner) const;

private:
    std::map<QString, CommandFactory> m_factories;
};

} // namespace zz
