#include "fiscal/LoadFiscalTables.h"

#include "link/LinkTurn.h"

#include "config/TableCommands.h"
#include "fiscal/FiscalTableBuilder.h"
#include "link/CmdKR11.h"
#include "link/Link.h"
#include "platform/Messages.h"
#include "session/FiscalTables.h"

namespace toolkr {

namespace {

// Pauses macro recording while the tables are read, whatever the way out.
class MacroPause {
  public:
    explicit MacroPause(Link& link)
        : state_(link.MacroState()), saved_(state_.exchange(MacroPaused)) {}
    ~MacroPause() { state_ = saved_; }
    MacroPause(const MacroPause&) = delete;
    MacroPause& operator=(const MacroPause&) = delete;

  private:
    std::atomic<int>& state_;
    int saved_;
};

}  // namespace

bool LoadFiscalTables(Link& link, FiscalTables& tables) {
    if (tables.loaded()) {
        return true;
    }
    if (!link.printer().connected()) {
        return false;
    }
    const std::optional<LinkTurn> turn = link.turnOrTell();
    if (!turn) {
        return false;
    }
    const MacroPause pause(link);

    // Every list starts again from its fixed entries, so a reload never repeats an entry; the
    // decimals stay as they were until they are read again.
    FiscalTableLists lists;
    lists.decimals = tables.lists().decimals;

    CmdKR11::TaxRates rates;
    if (!CmdKR11::ReadTaxRates(link, rates)) {
        tables.setLists(lists, false);
        link.messages().error(QStringLiteral("Erro ao ler programação da IF!"));
        return false;
    }
    TaxLists taxes = buildTaxLists(rates);
    lists.icms = std::move(taxes.icms);
    lists.iss = std::move(taxes.iss);

    CmdKR11::PaymentMethods methods;
    CmdKR11::ReadPaymentMethods(link, methods);
    PaymentLists payments = buildPaymentLists(methods);
    lists.nonLinkedPayments = std::move(payments.nonLinked);
    lists.linkedPayments = std::move(payments.linked);

    CmdKR11::TableNames names;
    CmdKR11::ReadTotalizerNames(link, names);
    lists.totalizers = buildTotalizerList(names);
    CmdKR11::ReadReportNames(link, names);
    lists.reports = buildReportList(names);

    // Register 139: quantity decimals, then unit price decimals. A silent printer leaves the
    // decimals in force.
    const std::string decimals = CmdKR11::ReadRegister(link, "139");
    if (decimals.size() >= 2) {
        lists.decimals = QString::fromLatin1(decimals.data(), 2);
    }

    tables.setLoaded(std::move(lists));
    return true;
}

}  // namespace toolkr
