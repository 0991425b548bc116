#pragma once

// The selection of closed receipts that the accounting map and the SAP posting interface
// share: processing dates inside one month, an establishment with its look-up, the class
// of employees, and the grid of the receipts it takes. The field checks show their
// message and put the focus back; the form around it owns the buttons and the run.

#include "reports/store/ReceiptSelectionStore.h"

#include <QDate>
#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;

namespace zz {

class Database;
class Dataset;
class FieldWatch;
class RangePanel;
class DatasetModel;

namespace reports {

class ReceiptSelectionPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ReceiptSelectionPanel(Database &company, QWidget *parent = nullptr);
    ~ReceiptSelectionPanel() override;

    struct Controls
    {
        QLineEdit *firstDate = nullptr;
        QLineEdit *lastDate = nullptr;
        QLineEdit *establishment = nullptr;
        QLabel *establishmentName = nullptr;
        QRadioButton *employees = nullptr;
        QRadioButton *liberals = nullptr;
        QTableView *receipts = nullptr;
        QWidget *navigator = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // Where the field hints go (the form's status panel 0).
    void setHintLabel(QLabel *label) { m_hint = label; }
    // Called after each message or look-up dialog of the panel: the form's activation
    // that follows must not redo its set-up.
    std::function<void()> dialogEnded;

    // The defaults of the set-up: both dates the working date, establishment 1, employees
    // of others; the receipt list opened and the field handlers attached.
    void setDefaults(const QDate &workingDate);
    // The form closes: handlers off, the list closed.
    void detach();

    // The field checks; false when refused (the message shown, the focus back).
    bool checkFirstDate();
    bool checkLastDate();
    bool checkEstablishmentField();
    void chooseEmployeeClass();
    void lookUpEstablishment();

    // What a command repeats before it runs: the start date as typed, the pair (a start
    // moved after the end was accepted), the establishment. False: refused.
    bool checkForRun();

    ReceiptSelection selection() const;
    Dataset &receipts() const { return *m_receipts; }
    QLabel *caption(QWidget *field) const;

private:
    void openReciboMas();
    void showEstabel();
    void refuse(QWidget *field, const QString &message);
    bool readDate(QLineEdit *field, QDate *date);
    void ended()
    {
        if (dialogEnded)
            dialogEnded();
    }

    Controls m_ui;
    Database &m_company;
    std::unique_ptr<Dataset> m_receipts;
    std::unique_ptr<DatasetModel> m_model;
    FieldWatch *m_watch = nullptr; // off until the defaults are written
    RangePanel *m_range = nullptr;
    QLabel *m_hint = nullptr;
    QDate m_first;
    QDate m_last;
};

} // namespace reports
} // namespace zz
