/*
 * Window that opens a passenger-ticket coupon. Every non-spontaneous show sets the boarding date
 * from the session clock. When no destination state is selected, the show also picks the printer's
 * state. open() gathers the fields into a TicketOpening and hands it to openTicketStep; on
 * acceptance it stores the COO and hides the window. A non-spontaneous hide with the passenger box
 * checked passes the name and address to the listener.
 */
#include "fiscal/TfmAberturaCFBP.h"

#include "fiscal/MaskedDigits.h"
#include "fiscal/TicketSteps.h"
#include "fiscal/WindowParts.h"
#include "link/CmdKR11.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "session/Session.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace toolkr {

namespace {

QComboBox* stateList(QWidget* parent, const char* name) {
    QComboBox* list = namedList(parent, name, 27);
    for (const std::string_view state : CmdKR11::kTicketStates) {
        list->addItem(QString::fromLatin1(state.data(), static_cast<qsizetype>(state.size())));
    }
    // The list starts with no selection (-1), which showEvent takes to mean that no state has been
    // chosen yet.
    list->setCurrentIndex(-1);
    return list;
}

// A radio group whose buttons send '1', '2', '3' in order, the first checked.
QButtonGroup* choiceGroup(QWidget* parent, const char* name, const QString& title,
                          const QStringList& choices, QVBoxLayout* into) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    // Ids start at 1, so choice() turns the checked button into '1', '2' or '3'.
    for (int i = 0; i < choices.size(); ++i) {
        auto* radio = new QRadioButton(choices[i], box);
        group->addButton(radio, i + 1);
        layout->addWidget(radio);
    }
    // choices needs at least one entry, since button 1 is checked here.
    group->button(1)->setChecked(true);
    into->addWidget(box);
    return group;
}

char choice(const QButtonGroup* group) {
    // Id 2 becomes '2'. The group is exclusive and starts with its first button checked, so a user
    // click cannot leave it with none.
    return static_cast<char>('0' + group->checkedId());
}

}  // namespace

TfmAberturaCFBP::TfmAberturaCFBP(Session& session, QWidget* parent)
    : QWidget(parent), session_(session) {
    setObjectName(QStringLiteral("TfmAberturaCFBP"));
    setWindowTitle(QStringLiteral("Abertura de CFBP"));
    edOrigem_ =
        namedText(this, "edOrigem", CmdKR11::kOriginLength, QStringLiteral("Cidade Origem"));
    comboUFOrigem_ = stateList(this, "comboUFOrigem");
    edDestino_ =
        namedText(this, "edDestino", CmdKR11::kDestinationLength, QStringLiteral("Cidade Destino"));
    comboUFDest_ = stateList(this, "comboUFDest");
    edTrajeto_ =
        namedText(this, "edTrajeto", CmdKR11::kRouteLength, QStringLiteral("Nome do trajeto"));
    // Shown and editable; the printer prints its own carrier field.
    auto* edPrestadora =
        namedText(this, "edPrestadora", CmdKR11::kCarrierLength, QStringLiteral("Empresa"));
    edPlataforma_ =
        namedText(this, "edPlataforma", CmdKR11::kPlatformLength, QStringLiteral("P001"));
    edPoltrona_ = namedText(this, "edPoltrona", CmdKR11::kSeatLength, QStringLiteral("001"));
    // A Qt input mask for day/month/year and hour:minute:second with '_' as the blank; showEvent
    // fills it with fourteen clock digits in that order.
    meData_ = namedDigits(this, "meData", QStringLiteral("99/99/9999  99:99:99;_"), false);
    cbDadosPassageiro_ =
        namedCheck(this, "cbDadosPassageiro", QStringLiteral("Enviar dados do passageiro"));
    edRG_ = namedText(this, "edRG", CmdKR11::kPassengerIdLength);
    // Name and address take the same length limits as the consumer data of a CF opening.
    edNome_ = namedText(this, "edNome", static_cast<int>(CmdKR11::kConsumerNameLength));
    edEndereco_ = namedText(this, "edEndereco", static_cast<int>(CmdKR11::kConsumerAddressLength));
    btEnviar_ = namedButton(this, "btEnviar", QStringLiteral("Abrir"));
    auto* btSair = namedButton(this, "btSair", QStringLiteral("Sair"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Origem:"), edOrigem_);
    // Each state list gets an unlabeled row beneath its city.
    fields->addRow(QString(), comboUFOrigem_);
    fields->addRow(QStringLiteral("Destino:"), edDestino_);
    fields->addRow(QString(), comboUFDest_);
    fields->addRow(QStringLiteral("Trajeto:"), edTrajeto_);
    fields->addRow(QStringLiteral("Prestad.:"), edPrestadora);
    fields->addRow(QStringLiteral("Plataforma.:"), edPlataforma_);
    fields->addRow(QStringLiteral("Poltrona.:"), edPoltrona_);
    fields->addRow(QStringLiteral("Data embarque:"), meData_);
    auto* groups = new QVBoxLayout;
    rgModalidade_ = choiceGroup(this, "rgModalidade", QStringLiteral("Modalidade"),
                                {QStringLiteral("Rodoviário"), QStringLiteral("Ferroviário"),
                                 QStringLiteral("Hidroviário")},
                                groups);
    rgCategoria_ = choiceGroup(this, "rgCategoria", QStringLiteral("Categoria"),
                               {QStringLiteral("Interestadual"), QStringLiteral("Intermunicipal"),
                                QStringLiteral("Internacional")},
                               groups);
    auto* passenger = new QFormLayout;
    passenger->addRow(cbDadosPassageiro_);
    passenger->addRow(QStringLiteral("RG:"), edRG_);
    passenger->addRow(QStringLiteral("Nome:"), edNome_);
    passenger->addRow(QStringLiteral("Endereço:"), edEndereco_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btEnviar_);
    buttons->addWidget(btSair);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(groups);
    layout->addLayout(passenger);
    layout->addLayout(buttons);

    connect(btEnviar_, &QPushButton::clicked, this, &TfmAberturaCFBP::open);
    // Sair only hides; the window and its entries stay for the next showing.
    connect(btSair, &QPushButton::clicked, this, &QWidget::hide);
}

void TfmAberturaCFBP::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, for example when the window is restored, and
    // leave the date and states as they are.
    if (event->spontaneous()) {
        return;
    }
    // The fourteen digits run in the mask's order: day, month, year, hours, minutes, seconds.
    setFieldDigits(meData_, session_.clock.now().toString(QStringLiteral("ddMMyyyyHHmmss")));
    // A state chosen earlier survives later showings, because this runs only while the destination
    // list has no selection.
    if (comboUFDest_->currentIndex() < 0) {
        selectPrinterState();
    }
}

// The first showing with a state: the printer's (register 143), or the first of the list when
// no printer was identified; an unreadable register leaves none and tries again next time.
void TfmAberturaCFBP::selectPrinterState() {
    const PrinterInfo printer = session_.printer.link.printer().snapshot();
    if (!printer.identified) {
        // Index 0 counts as a selection, so later showings do not call selectPrinterState again.
        comboUFOrigem_->setCurrentIndex(0);
        comboUFDest_->setCurrentIndex(0);
        btEnviar_->setEnabled(false);
        return;
    }
    int index = -1;
    // Without a turn from turnOrTell no register is read and index stays -1.
    if (const std::optional<LinkTurn> turn = session_.printer.link.turnOrTell()) {
        QString problem;
        const auto state = CmdKR11::ReadRegisterChecked(session_.printer.link, "143", problem);
        if (state) {
            // The state is the first two characters of the register, matched exactly against the
            // list; no match gives -1.
            index = comboUFDest_->findText(QString::fromLatin1(state->substr(0, 2).c_str()));
        }
    }
    comboUFOrigem_->setCurrentIndex(index);
    comboUFDest_->setCurrentIndex(index);
    // The origin list still shows the printer's state, but it can be changed only where
    // takesOriginState allows it for this model and firmware.
    comboUFOrigem_->setEnabled(takesOriginState(printer.model, printer.firmwareVersion));
    // Abrir is enabled only when a state was found.
    btEnviar_->setEnabled(comboUFOrigem_->currentIndex() >= 0);
}

void TfmAberturaCFBP::open() {
    TicketOpening t;
    t.origin = edOrigem_->text();
    t.originState = comboUFOrigem_->currentText();
    t.destination = edDestino_->text();
    t.destinationState = comboUFDest_->currentText();
    t.route = edTrajeto_->text();
    t.platform = edPlataforma_->text();
    t.seat = edPoltrona_->text();
    // Modality and category go out as '1' to '3', in the order of their buttons.
    t.mode = choice(rgModalidade_);
    t.category = choice(rgCategoria_);
    t.boarding = fieldDigits(meData_).toStdString();
    // When the box is unchecked, t.passenger stays unset and no passenger data goes into the
    // opening.
    if (cbDadosPassageiro_->isChecked()) {
        t.passenger = ConsumerFields{edRG_->text(), edNome_->text(), edEndereco_->text()};
    }
    std::string coo;
    // Any result other than Accepted keeps the window open with its entries.
    if (openTicketStep(session_.printer.link, t, coo) != StepResult::Accepted) {
        return;
    }
    // An accepted answer without a COO leaves the session's last COO unchanged.
    if (!coo.empty()) {
        session_.printer.setLastCoo(coo);
    }
    // This hide is non-spontaneous, so hideEvent passes the passenger on to the listener.
    hide();
}

void TfmAberturaCFBP::hideEvent(QHideEvent* event) {
    // Hides from the window system, such as minimising, are spontaneous and pass nothing.
    if (!event->spontaneous() && cbDadosPassageiro_->isChecked() && passengerListener_) {
        passengerListener_(edNome_->text(), edEndereco_->text());
    }
    QWidget::hideEvent(event);
}

}  // namespace toolkr
