#pragma once

#include <QDate>
#include <QHash>
#include <QString>

#include <functional>

namespace zz {

class Database;

// What the session start shows of the session: the working date, the company, the
// log indicator, the commands the user may run and the user's name. The main window
// is the program's view; the start itself needs no widget.
class SessionView
{
public:
    virtual ~SessionView() = default;

    virtual void setCalendarDate(const QDate &date) = 0;
    virtual void setCompanyName(const QString &name) = 0;
    // Whether the log's pop-up item is offered.
    virtual void setPopupLog(bool enabled) = 0;
    // What the view runs to show the log indicator again (empty: nothing).
    virtual void setLogCheck(std::function<void()> check) = 0;
    virtual void showLogIndicator(Database &general, int empNro) = 0;
    // Each command governed by a rights row mapped to whether the user may run it.
    virtual void applyRights(const QHash<QString, bool> &allowed) = 0;
    virtual void setUserButton(const QString &user) = 0;
};

} // namespace zz
