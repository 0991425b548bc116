// TSALFPR039 "Mapa de Movimentos por Funcionário": per employee with movements in the
// period, the movements with their stored running balance and the period's totals.
#pragma once

#include "employees/store/HoursBankStore.h"
#include "platform/report/PageModel.h"

#include <QObject>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

report::PageModel layoutHoursMap(Database &company, const HoursMapSelection &sel, const QString &footerText,
                                 const QString &companyName);

} // namespace zz::employees

namespace zz {

class HoursBankConsultReport : public QObject
{
    Q_OBJECT
public:
    explicit HoursBankConsultReport(QObject *parent = nullptr) : QObject(parent)
    {
        setObjectName(QStringLiteral("TSALFPR039"));
    }
};

} // namespace zz
