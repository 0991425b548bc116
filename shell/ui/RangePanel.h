#pragma once

// The range fields the selection windows share: a pair of dates, of establishments and of
// employees, each field shown only where the window places it. The panel builds the fields
// into the window's grid (caption, then field) under the names the windows have always
// used, watches them with the window's FieldWatch (a window without one runs its checks on
// the form's own exit handlers), gives them their look-ups (Insert by number, Ctrl+Insert
// by name), their first values ("from the first to the last") and the checks of the pairs.
// The window keeps its own fields, its messages where they differ, and its run.

#include "shell/store/RangeStore.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace zz {

class Database;
class DateInput;
class FieldWatch;

class RangePanel : public QObject
{
public:
    // The bounds of a number field built as a bounded number input (NumberInput): a text
    // outside them, or no whole number, is refused with the input's own message, and the
    // field takes no more characters than the widest bound needs.
    struct Limits
    {
        double minimum = 0;
        double maximum = 0;
    };

    // Where a field goes: its caption in `column`, the field in the next one. Row -1: the
    // window does not show it. No caption given: the usual one; an empty one: none. Limits
    // (number fields only): the field is a bounded number input.
    struct Place
    {
        Place() = default;
        Place(int row, int column, std::optional<QString> caption = std::nullopt, QString name = {},
              std::optional<Limits> limits = std::nullopt)
            : row(row)
            , column(column)
            , caption(std::move(caption))
            , name(std::move(name))
            , limits(limits)
        {
        }
        int row = -1;
        int column = 0;
        std::optional<QString> caption;
        QString name; // empty: the usual name ("Edit_Estabel1", ...)
        std::optional<Limits> limits;
    };
    struct Layout
    {
        Place dateFrom, dateTo;
        Place establishmentFrom, establishmentTo;
        Place employeeFrom, employeeTo;
        // The title of the employee look-ups.
        QString employeeLookupTitle = QStringLiteral("Localizar");
        // The captions named after their field: "Label_" and the field's name past "Edit_".
        bool namedCaptions = false;
    };

    // What the checks say. A not-a-number message takes the text as "%1"; left empty, a
    // field that holds no number is refused with the field's own message.
    struct Refusals
    {
        QString notANumber;
        QString establishment = QStringLiteral("Estabelecimento Inválido !!!");  // the first is 0
        QString establishmentLimit = establishment;                              // the last is 0 or before the first
        QString employee = QStringLiteral("Código de Funcionário Inválido !!!"); // the first is 0
        QString employeeLimit = employee; // the last before the first: said on the first
        QString dateLimit;                // the last date before the first; empty: not checked
    };

    // The fields the window shows; null for those it does not.
    struct Controls
    {
        DateInput *dateFrom = nullptr;
        DateInput *dateTo = nullptr;
        QLineEdit *establishmentFrom = nullptr;
        QLineEdit *establishmentTo = nullptr;
        QLineEdit *employeeFrom = nullptr;
        QLineEdit *employeeTo = nullptr;
    };

    // The fields as whole numbers (0 when not one) and dates (invalid when not one).
    struct Range
    {
        int establishmentFrom = 0;
        int establishmentTo = 0;
        int employeeFrom = 0;
        int employeeTo = 0;
        QDate dateFrom;
        QDate dateTo;
    };

    // How the first values pick the employees of the establishment range.
    enum class EmployeeOrder {
        ByEstablishment, // the first and last in establishment-then-number order
        ByNumber,        // the lowest and highest number
    };
    struct FirstToLast
    {
        range::Bounds establishments;
        range::Bounds employees;
    };

    // The fields of `layout` built into `grid` on `form`, watched by `watch` (null: not
    // watched). `company` is asked for the database when it is needed (a window may be
    // built before its session).
    using CompanyOf = std::function<Database &()>;
    RangePanel(QWidget *form, QGridLayout *grid, FieldWatch *watch, CompanyOf company, const Layout &layout);
    RangePanel(QWidget *form, QGridLayout *grid, FieldWatch *watch, Database &company, const Layout &layout);

    const Controls &controls() const { return m_ui; }
    QLabel *caption(const QWidget *field) const { return m_captions.value(field); }
    // One of the panel's fields.
    bool holds(const QWidget *field) const { return m_captions.contains(field); }

    // The status-bar hint of an establishment or employee field; empty for any other.
    QString hint(const QWidget *field) const;

    // The lowest and highest establishment and the employees within them.
    FirstToLast firstToLast(EmployeeOrder order) const;
    range::Bounds establishmentBounds() const;
    range::Bounds employeeBounds(EmployeeOrder order, int establishmentFrom, int establishmentTo) const;
    void show(const Range &range) const;
    Range range() const;

    void setRefusals(const Refusals &refusals) { m_refusals = refusals; }
    // Where the focus goes when `field` is left empty (by default the field before it in
    // the range, or the field itself for the first).
    void setEmptyTarget(const QWidget *field, QWidget *target) { m_emptyTargets.insert(field, target); }

    // What follows a look-up that put a key in one of the panel's fields (the window's check
    // of the field, say).
    void setPicked(std::function<void(QLineEdit *field)> picked) { m_picked = std::move(picked); }

    // The exit check of one of the panel's fields: false when it was refused (the message
    // said, the focus back) or sent back empty.
    bool check(QLineEdit *field) const;
    // The typing check of a bounded field: false, with the input's refusal said and the
    // focus back, when it holds no whole number within its limits. A blank field and the
    // fields without limits pass.
    bool typed(QLineEdit *field) const;

    // The look-ups of range fields, for the panel's own and for windows that build theirs.
    // The chosen key goes into the field, a cancel leaves it as it was; `byName` lists the
    // employees by name first. True when the look-up gave a key (the field then holds it).
    static bool pickEmployee(QWidget *owner, Database &company, QLineEdit *field, bool byName, const QString &title);
    static bool pickEstablishment(QWidget *owner, Database &company, QLineEdit *field);
    // The field's look-up actions (its context menu and keys): Insert looks employees up by
    // number, Ctrl+Insert by name; on an establishment field Insert looks establishments up.
    static void addEmployeeLookups(QWidget *owner, Database &company, QLineEdit *field, const QString &title);
    static void addEstablishmentLookup(QWidget *owner, Database &company, QLineEdit *field);

private:
    QWidget *emptyTarget(QLineEdit *field) const;
    bool refuse(QLineEdit *field, const QString &message) const;
    void refocus(QWidget *field) const;
    void picked(QLineEdit *field, bool chosen) const;

    CompanyOf m_company;
    FieldWatch *m_watch;
    Controls m_ui;
    Refusals m_refusals;
    std::function<void(QLineEdit *)> m_picked;
    QHash<const QWidget *, QLabel *> m_captions;
    QHash<const QWidget *, QWidget *> m_emptyTargets;
};

} // namespace zz
