#pragma once

// TSALFPR039 "Mapa de Movimentos por Funcionário": per employee with movements in the
// period, the movements with their stored running balance and the period's totals.

#include "employees/store/HoursBankStore.h"
#include "platform/report/PageModel.h"

#include <QObject>

namespace zz {
class Database;
}

namespace zz::employees {

report::PageModel layoutHoursMap(Database &company, const HoursMapSelection &sel, const QString &footerText,
                                 const QString &companyName);

} // namespace zz::employees

namespace zz {

class TSALFPR039 : public QObject
{
    Q_OBJECT
public:
    explicit TSALFPR039(QObject *parent = nullptr) : QObject(parent) { setObjectName(QStringLiteral("TSALFPR039")); }
};

} // namespace zz
