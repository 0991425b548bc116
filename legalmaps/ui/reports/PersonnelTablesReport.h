#pragma once

#include "platform/report/PageModel.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace zz {
class Database;
} // namespace zz

// The personnel map (TSALFPR054), landscape A4: under each establishment of the user's rows
// of the year, its employees with October's pay, hours and the eight codes of the file.
namespace zz::legalmaps {

struct PersonnelMapContext
{
    QString user;
    QString year;
    QString companyName; // PARAMTMP.EMPNOM of the user's session row
    QString footerText;  // the session's report footer text
};

class PersonnelTablesReport
{
public:
    // One line per employee row, the lower establishment first. The codes come from the
    // employees and code tables read once; a failed look-up leaves that code and the later
    // ones of the line blank and adds its message (each once) to messages.
    static report::PageModel layout(Database &company, const PersonnelMapContext &context,
                                    QStringList *messages = nullptr);
    // Lays the map out, shows the gathered messages once, then the preview.
    static void preview(Database &company, const PersonnelMapContext &context, QWidget *parent);
};

} // namespace zz::legalmaps
