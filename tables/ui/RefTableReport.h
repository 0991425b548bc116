#pragma once

#include "platform/report/PageModel.h"
#include "platform/report/Report.h"
#include "tables/ui/RefTableMember.h"

#include <QObject>

class QWidget;

namespace zz::tables {

// The listing report of a reference table (TSALFPRnnn, band report CodPostalRep): the
// member's heading, its column titles, one line per row of the shared dataset in CODIGO
// order, and a page footer with the footer text, the date and time, "Empresa : " with
// the session row's company name and "Página :" with the page number.
class RefTableReport : public QObject
{
    Q_OBJECT
public:
    // complete: the member's complete list (TSALFPRnnnA).
    explicit RefTableReport(const RefTableMember &member, QObject *parent = nullptr, bool complete = false);

    const RefTableMember &member() const { return m_member; }
    // Lays the report out over the member's dataset as it stands.
    report::PageModel layout() const;
    // The preview, maximised at page width.
    void preview(QWidget *parent) const;

    // Company name of the session row PARAMTMP (the page footer's "Empresa : ").
    static QString companyName();
    // The page footer of the tables' reports: the footer text, the date and time,
    // "Empresa : " with the company name and "Página :" with the page number.
    static void addPageFooter(report::Report &rep, double width);

private:
    const RefTableMember &m_member;
    bool m_complete = false;
};

} // namespace zz::tables
