#pragma once

// The frame of the maps asked for a month and an establishment: the two fields with their
// checks (the establishment is a range field of shell/ui/RangePanel, with its look-up), the
// gauge, "&Imprimir" (only with the right) and "&Terminar", the status bar, and the defaults
// shown on every showing (the last month processed, establishment 1).

#include "platform/report/PageModel.h"
#include "shell/ui/SystemForm.h"

#include <functional>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace zz {

class Database;
class RangePanel;

namespace legalmaps {

// The status text while a run reads an employee's receipt: "Funcionário Nº : n".
QString employeeStatus(int employee);

class MonthEstablishmentPanel : public SystemForm
{
    Q_OBJECT
public:
    ~MonthEstablishmentPanel() override;

    // The frame's controls, reached by tests and the window sweep; a map's window extends them.
    struct Controls
    {
        QSpinBox *month = nullptr;
        QLabel *monthName = nullptr;
        QLineEdit *establishment = nullptr;
        QLabel *establishmentName = nullptr;
        QPushButton *preview = nullptr;
        QPushButton *close = nullptr;
        QProgressBar *gauge = nullptr;
        QLabel *status = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // The field checks: each says what is wrong, puts the focus back and returns false.
    bool checkMonth();
    virtual bool checkEstablishment() = 0;
    // False, with the refusal said, when the establishment input holds no whole number in range.
    bool establishmentTyped();
    // Checks the fields, runs the map and previews it.
    virtual void previewMap() = 0;

    // Replaces the preview window (tests): receives the page model instead.
    void setPreview(std::function<void(const report::PageModel &)> preview) { m_preview = std::move(preview); }

protected:
    MonthEstablishmentPanel(Database &company, const QString &name, const QString &title, const QString &program,
                            QWidget *owner);

    // Rows below the month (0) and the establishment (1).
    QGridLayout *fieldGrid() const { return m_fields; }
    // A button placed before "&Terminar".
    void addButton(QPushButton *button);
    // A field check run when the field is left while the form shows and no other check runs.
    void checkOnExit(QWidget *field, std::function<bool()> check);
    // Runs the checks one after the other, stopping at the first that fails.
    bool checkAll(std::initializer_list<std::function<bool()>> checks);

    // The rights and the defaults; false when the working year has no general parameters
    // (the form has been told to end). `ready` runs between the two, false also ends.
    bool showDefaults(const std::function<bool()> &ready = {});
    // The progress callback of a run: moves the gauge and keeps the window painted.
    std::function<void(int)> gaugeProgress();
    // Shows the gauge (and "Processamento em Curso"); hides both again.
    void startRun(bool withStatus = true);
    void endRun();
    void showReport(const report::PageModel &model);
    void refocus(QWidget *field);

    Database &m_company;

private:
    void showMonthName();

    Controls m_ui;
    RangePanel *m_range = nullptr;
    QString m_program;
    QGridLayout *m_fields = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    std::function<void(const report::PageModel &)> m_preview;
    bool m_checking = false;
};

} // namespace legalmaps
} // namespace zz
