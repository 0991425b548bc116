// TSALF045B "Importação do Relógio de Ponto": shows the text export of the second clock
// and, on Processar, imports it into the date's movements of establishment 1 through
// TextClockImport.
#pragma once

#include "payroll/store/TextClockImportStore.h"
#include "shell/ui/SystemForm.h"

#include <QHash>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zz {

class Database;

class QuendraxClockImportWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit QuendraxClockImportWindow(Database &company, QWidget *owner = nullptr);
    ~QuendraxClockImportWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLineEdit *processingDate = nullptr;
        QLineEdit *workingDays = nullptr;
        QPushButton *systemDate = nullptr;
        QPlainTextEdit *clockText = nullptr;
        QPushButton *process = nullptr;
        QPushButton *close = nullptr;
        QLabel *status = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // The result of the last Processar that ran the import.
    const std::optional<payroll::TextClockResult> &lastResult() const { return m_result; }

    void useSystemDate();
    void importClock();
    void closeWindow();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *e) override;

private:
    Controls m_ui;
    void readClockFile();
    void addField(int row, const QString &caption, QLineEdit *edit, const QString &name);
    void fieldLeft(QLineEdit *field);
    void refuse(QLineEdit *field, const QString &message);
    void setStatus(const QString &text);

    Database &m_company;
    bool m_handlers = false;
    bool m_insert = false;
    int m_openMonth = 0;
    std::array<int, 12> m_workingDays{};
    QString m_path; // the file as it lies on this machine
    QHash<QLineEdit *, QLabel *> m_captions;
    std::optional<payroll::TextClockResult> m_result;
};

namespace payroll {
// Registers the text time-clock import command (PROC008).
void registerTextClockCommands();
} // namespace payroll

} // namespace zz
