/*
 * Shows a failed row update in a modal dialog and hands the user's choice back as an UpdateAction.
 * One form object is reused: ShowUpdateError fetches it, refills it from the dataset and the
 * error, then runs it or lets a registered answer function decide in its place. Creating the form
 * also registers ShowUpdateError as the update error prompt. Every button, and closing the window,
 * stores its action before the dialog ends, so the answer is read after exec() returns.
 */
#include "data/ui/UpdateErrorForm.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zz {

namespace {
// Turns null by itself if the form is destroyed elsewhere, so instance() builds a new one rather
// than returning a dangling reference.
QPointer<TUpdateErrorForm> g_instance;
UpdateErrorAnswer g_answer;

// Runs while the QCoreApplication is being destroyed, so the widget does not outlive it. Deleting
// a null pointer does nothing, so a form that is already gone is no special case.
void deleteInstance() { delete g_instance.data(); }
} // namespace

TUpdateErrorForm::TUpdateErrorForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("UpdateErrorForm"));
    setWindowTitle(QStringLiteral("Erro de actualização no Servidor"));
    setModal(true);

    auto *labels = new QGridLayout;
    auto *kindCaption = new QLabel(QStringLiteral("Tipo Actualização :"), this);
    UpdateType = new QLabel(this);
    UpdateType->setObjectName(QStringLiteral("UpdateType"));
    auto *errorCaption = new QLabel(QStringLiteral("Mensagem Erro :"), this);
    UpdateErrorText = new QLabel(this);
    UpdateErrorText->setObjectName(QStringLiteral("UpdateErrorText"));
    UpdateErrorText->setWordWrap(true);
    UpdateErrorText->setMinimumWidth(360);
    labels->addWidget(kindCaption, 0, 0, Qt::AlignTop);
    labels->addWidget(UpdateType, 0, 1);
    labels->addWidget(errorCaption, 1, 0, Qt::AlignTop);
    labels->addWidget(UpdateErrorText, 1, 1);
    labels->setColumnStretch(1, 1);

    UpdateData = new QTableWidget(0, 2, this);
    UpdateData->setObjectName(QStringLiteral("UpdateData"));
    UpdateData->setHorizontalHeaderLabels({QStringLiteral("New Value"), QStringLiteral("Old Value")});
    UpdateData->verticalHeader()->hide();
    UpdateData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    UpdateData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    UpdateData->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    UpdateData->setMinimumSize(440, 220);

    RetryButton = new QPushButton(QStringLiteral("&Repetir"), this);
    IgnoreButton = new QPushButton(QStringLiteral("&Ignorar"), this);
    AbortButton = new QPushButton(QStringLiteral("&Abortar"), this);
    RetryButton->setObjectName(QStringLiteral("RetryButton"));
    IgnoreButton->setObjectName(QStringLiteral("IgnoreButton"));
    AbortButton->setObjectName(QStringLiteral("AbortButton"));
    // The three buttons share answerWith(), which keeps storing the action and closing the dialog
    // together.
    connect(RetryButton, &QPushButton::clicked, this, [this] { answerWith(UpdateAction::Retry); });
    connect(IgnoreButton, &QPushButton::clicked, this, [this] { answerWith(UpdateAction::Skip); });
    connect(AbortButton, &QPushButton::clicked, this, [this] { answerWith(UpdateAction::Abort); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(RetryButton);
    buttons->addWidget(IgnoreButton);
    buttons->addWidget(AbortButton);

    auto *main = new QVBoxLayout(this);
    main->addLayout(labels);
    main->addWidget(UpdateData, 1);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize); // a single fixed border
}

TUpdateErrorForm &TUpdateErrorForm::instance()
{
    if (!g_instance) {
        g_instance = new TUpdateErrorForm;
        // The form is created without a parent, so no other widget deletes it; the post routine
        // does.
        qAddPostRoutine(deleteInstance);
        installUpdateErrorDialog();
    }
    return *g_instance;
}

QString TUpdateErrorForm::kindWord(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Modify:
        return QStringLiteral("Modified");
    case UpdateKind::Insert:
        return QStringLiteral("Inserted");
    case UpdateKind::Delete:
        return QStringLiteral("Deleted");
    }
    // Reached by a value outside the three kinds; the type label is then blank.
    return QString();
}

// Has to run before each showing, because the reused form still holds the texts, rows and answer
// of the previous error. Abort is the answer until a button says otherwise.
void TUpdateErrorForm::prepare(Dataset &dataset, const QString &errorText, UpdateKind kind)
{
    m_answer = UpdateAction::Abort;
    UpdateType->setText(kindWord(kind));
    UpdateErrorText->setText(errorText);
    FillUpdateData(dataset);
}

// Lists the data fields alone, one per table row, and keeps in m_fields which field each row
// shows. With fields 0 and 2 holding data and field 1 not, m_fields is {0, 2} and table row 1
// shows field 2.
void TUpdateErrorForm::FillUpdateData(Dataset &dataset)
{
    m_fields.clear();
    for (int i = 0; i < dataset.fieldCount(); ++i)
        if (dataset.field(i).isData())
            m_fields << i;
    UpdateData->clearContents();
    UpdateData->setRowCount(static_cast<int>(m_fields.size()));
    for (int r = 0; r < m_fields.size(); ++r) {
        const int f = m_fields.at(r);
        // Both values are formatted by the same field type, so the two columns can be compared as
        // text.
        const FieldType t = dataset.field(f).type;
        UpdateData->setItem(r, 0, new QTableWidgetItem(Dataset::textOf(dataset.value(f), t)));
        UpdateData->setItem(r, 1, new QTableWidgetItem(Dataset::textOf(dataset.oldValue(f), t)));
    }
}

// Closes through done(), not reject(), because reject() would overwrite the stored action with
// Abort.
void TUpdateErrorForm::answerWith(UpdateAction a)
{
    m_answer = a;
    done(a == UpdateAction::Abort ? QDialog::Rejected : QDialog::Accepted);
}

// Escape and the title bar's close button arrive here, and both count as Abort.
void TUpdateErrorForm::reject()
{
    m_answer = UpdateAction::Abort;
    QDialog::reject();
}

void TUpdateErrorForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

// With an answer function set, the form is filled but never run, and the function's return value
// is used instead of form.answer().
UpdateAction ShowUpdateError(Dataset &dataset, const DbError &error, UpdateKind kind)
{
    TUpdateErrorForm &form = TUpdateErrorForm::instance();
    form.prepare(dataset, error.message(), kind);
    if (g_answer)
        return g_answer(form);
    form.exec();
    return form.answer();
}

void installUpdateErrorDialog() { setUpdateErrorPrompt(ShowUpdateError); }

// Passing an empty function brings the modal dialog back.
void setUpdateErrorAnswer(UpdateErrorAnswer answer) { g_answer = std::move(answer); }

} // namespace zz
