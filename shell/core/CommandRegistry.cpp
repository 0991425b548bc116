/*
 * Keeps one shared map from command names to the functions that run them; its sorted keys give
 * commands() its order.
 */
#include "shell/core/CommandRegistry.h"

namespace zz {

CommandRegistry &CommandRegistry::instance()
{
    static CommandRegistry registry;
    return registry;
}

// Adding a name again replaces its earlier function.
void CommandRegistry::add(const QString &command, CommandFactory factory) { m_factories[command] = std::move(factory); }

void CommandRegistry::remove(const QString &command) { m_factories.erase(command); }

bool CommandRegistry::has(const QString &command) const { return m_factories.count(command) > 0; }

QStringList CommandRegistry::commands() const
{
    QStringList names;
    for (const auto &entry : m_factories)
        names << entry.first;
    return names;
}

bool CommandRegistry::run(const QString &command, QWidget *owner) const
{
    const auto it = m_factories.find(command);
    if (it == m_factories.end())
        return false;
    // True tells that the function was called, not how its form ended.
    it->second(owner);
    return true;
}

} // namespace zz
