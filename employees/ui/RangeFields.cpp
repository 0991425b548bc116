/*
 * Builds two rows of establishment and employee limits and checks each one as it is left. The
 * constructor creates the fields and puts them under the window's FieldWatch; start works out the
 * first limits and attaches the look-ups, but leaves the fields as they are until show is called.
 * After that check moves one accepted value at a time into the caller's EmployeeRange, which is
 * also what the upper limits are compared with.
 */
#include "employees/ui/RangeFields.h"
#include "employees/store/EmployeeLookupsStore.h"

#include "data/Database.h"
#include "employees/store/HoursReceiptsStore.h"
#include "payroll/ui/RangePickers.h"
#include "payroll/store/ReceiptRunStore.h"
#include "shell/ui/FieldWatch.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace zz::employees {

RangeFields::RangeFields(QWidget *parent, QGridLayout *grid, FieldWatch *watch) : m_watch(watch)
{
    // The pointer is taken by reference so that one helper can fill all four public members. The
    // caption goes to the watch together with its field.
    const auto field = [&](QLineEdit *&e, const char *name, const char *captionText, int row, int col) {
        auto *l = new QLabel(QString::fromUtf8(captionText), parent);
        l->setAutoFillBackground(true);
        e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        grid->addWidget(l, row, col);
        grid->addWidget(e, row, col + 1);
        watch->add(e, l);
    };
    field(estabel1, "Edit_Estabel1", "Do Estabel. Nº : ", 0, 0);
    field(estabel2, "Edit_Estabel2", "Ao Estabel. Nº : ", 0, 2);
    field(codigo1, "Edit_Codigo1", "Do Func.Nº : ", 1, 0);
    field(codigo2, "Edit_Codigo2", "Ao Func.Nº : ", 1, 2);
}

QString RangeFields::hint(const QWidget *field) const
{
    if (field == estabel1 || field == estabel2)
        return QStringLiteral("«INSERT» Procurar");
    if (field == codigo1 || field == codigo2)
        return QStringLiteral("«INSERT» Busca Numérica, «CTRL+INSERT» Busca Alfabética");
    return {};
}

void RangeFields::start(QWidget *form, Database &company, EmployeeRange &range) const
{
    const payroll::Bounds estab = payroll::establishmentBounds(company);
    // With no establishment found both ends become 1, and the employee codes below are then looked
    // up within 1 to 1.
    range.estabel1 = estab.found ? estab.first : 1;
    range.estabel2 = estab.found ? estab.last : 1;
    range.codigo1 = firstEmployeeCode(company, range.estabel1, range.estabel2);
    range.codigo2 = lastEmployeeCode(company, range.estabel1, range.estabel2);
    payroll::addEstablishmentLookup(form, company, estabel1);
    payroll::addEstablishmentLookup(form, company, estabel2);
    payroll::addEmployeeLookups(form, company, codigo1, QStringLiteral("Localizar"));
    payroll::addEmployeeLookups(form, company, codigo2, QStringLiteral("Localizar"));
}

void RangeFields::show(const EmployeeRange &range) const
{
    estabel1->setText(QString::number(range.estabel1));
    estabel2->setText(QString::number(range.estabel2));
    codigo1->setText(QString::number(range.codigo1));
    codigo2->setText(QString::number(range.codigo2));
}

bool RangeFields::check(QLineEdit *field, EmployeeRange &range) const
{
    const QString text = field->text().trimmed();
    // The fields form a chain, estabel1, estabel2, codigo1, codigo2; the first has no predecessor.
    QLineEdit *previous = field == estabel2  ? estabel1
                          : field == codigo1 ? estabel2
                          : field == codigo2 ? codigo1
                                             : nullptr;
    // An empty field gives no message here, it only moves the focus back one step: leaving codigo1
    // empty returns to estabel2, and leaving estabel1 empty stays there.
    if (text.isEmpty()) {
        m_watch->refocus(previous ? previous : field);
        return false;
    }
    const std::optional<int> n = wholeNumber(field);
    if (!n) {
        m_watch->refuse(field, QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
        return false;
    }
    if (field == estabel1) {
        if (*n == 0) {
            m_watch->refuse(field, kMsgEstabelInvalido);
            return false;
        }
        range.estabel1 = *n;
    } else if (field == estabel2) {
        // Compared with the last accepted lower limit, not with the text in estabel1: with 3
        // stored, 2 is refused and 3 is accepted.
        if (*n < range.estabel1) {
            m_watch->refuse(field, kMsgLimiteEstabel);
            return false;
        }
        range.estabel2 = *n;
    } else if (field == codigo1) {
        if (*n == 0) {
            m_watch->refuse(field, QStringLiteral("Código de Funcionário Inválido !!!"));
            return false;
        }
        range.codigo1 = *n;
    } else if (field == codigo2) {
        if (*n < range.codigo1) {
            // The refusal is placed on codigo1, the lower limit, although codigo2 is the field
            // being left; range.codigo2 keeps its earlier value.
            m_watch->refuse(codigo1, QStringLiteral("Código de Funcionário Inválido !!!"));
            return false;
        }
        range.codigo2 = *n;
    }
    return true;
}

} // namespace zz::employees
