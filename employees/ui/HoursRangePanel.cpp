/*
 * Puts the shared range panel into a window's grid and carries values between its four fields and
 * the window's own EmployeeRange. A window adds the panel first, startHoursRange then fills the
 * range with its first limits, showHoursRange writes them into the fields, and checkHoursRange
 * takes values back one field at a time as each is left. Nothing is stored here: the caller owns
 * the range.
 */
#include "employees/ui/HoursRangePanel.h"

#include "employees/store/HoursReceiptsStore.h"

#include <QLineEdit>

namespace zz::employees {

RangePanel *addHoursRange(QWidget *form, QGridLayout *grid, FieldWatch *watch, RangePanel::CompanyOf company)
{
    RangePanel::Layout layout;
    layout.establishmentFrom = {0, 0};
    layout.establishmentTo = {0, 2};
    layout.employeeFrom = {1, 0};
    layout.employeeTo = {1, 2};
    auto *panel = new RangePanel(form, grid, watch, std::move(company), layout);
    const QString badEmployee = QStringLiteral("Código de Funcionário Inválido !!!");
    panel->setRefusals({QStringLiteral("'%1' não é um valor inteiro válido"),
                        kMsgEstabelInvalido,
                        kMsgLimiteEstabel,
                        badEmployee,
                        badEmployee,
                        {}});
    return panel;
}

void startHoursRange(const RangePanel &panel, EmployeeRange &range)
{
    const range::Bounds estab = panel.establishmentBounds();
    range.estabel1 = estab.found ? estab.first : 1;
    range.estabel2 = estab.found ? estab.last : 1;
    // Needs the establishment limits set just above, since the employee bounds are searched within
    // them.
    const range::Bounds codes =
        panel.employeeBounds(RangePanel::EmployeeOrder::ByNumber, range.estabel1, range.estabel2);
    range.codigo1 = codes.first;
    range.codigo2 = codes.last;
}

void showHoursRange(const RangePanel &panel, const EmployeeRange &range)
{
    panel.show({range.estabel1, range.estabel2, range.codigo1, range.codigo2, {}, {}});
}

bool checkHoursRange(const RangePanel &panel, QLineEdit *field, EmployeeRange &range)
{
    if (!panel.check(field))
        return false;
    const RangePanel::Range typed = panel.range();
    const RangePanel::Controls &ui = panel.controls();
    // Only the field being left is copied, so text not yet checked in the other three cannot reach
    // the range.
    if (field == ui.establishmentFrom)
        range.estabel1 = typed.establishmentFrom;
    else if (field == ui.establishmentTo)
        range.estabel2 = typed.establishmentTo;
    else if (field == ui.employeeFrom)
        range.codigo1 = typed.employeeFrom;
    else if (field == ui.employeeTo)
        range.codigo2 = typed.employeeTo;
    return true;
}

} // namespace zz::employees
