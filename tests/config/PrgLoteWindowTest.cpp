/*
 * Checks the TfmPrgLote window against a scripted printer that answers register reads from a table
 * given to start. Each test starts the script with the tables it needs, clicks the window's
 * buttons or presses keys in its grids, and then compares three things: the frames the printer
 * received in order, the recorded errors and beeps, and the grid cells. Before start is called the
 * window can be checked on its own, covering captions, default fields, grid layout and key
 * handling. Tests that call stop restart the script before clicking again.
 */
#include "config/TablePrinterFixture.h"
#include "config/TableSheet.h"
#include "config/TfmPrgLote.h"
#include "support/QtPrinters.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace toolkr::testing {
namespace {

// The window against a scripted printer. The printer's tables: rates 18,00% ICMS in slot 1,
// 05,00% ISS in slot 2, nothing in the rest (slot 5 with type '0' and 0xFF rate bytes);
// payment methods split after 01; a few names.
class PrgLoteWindow : public TablePrinterTest {
  protected:
    // Each rate slot is five characters, a type character followed by four rate digits: "01800"
    // reads as 18,00% with type N, and "10500" reads as 05,00% with type S.
    static Registers printerTables() {
        std::string rates =
            "01800"
            "10500";
        // Slots 3 to 16 fill the table to sixteen slots of five characters, eighty in total.
        for (int slot = 3; slot <= 16; ++slot) {
            rates += "0\377\377\377\377";
        }
        // Register "133" holding "01" makes the window show "02" as the first linked method.
        return {{"125", rates},
                {"133", "01"},
                {"126", names({{0, "Dinheiro"}, {1, "Cheque"}})},
                {"128", names({{0, "Gerencial X"}, {1, "Confer\xEAncia"}})},
                {"127", names({{0, "Sangria"}, {1, "Suprimento"}, {2, "Recarga"}})},
                {"090", "11.111.111/1111-11"}};
    }

    // The tables and every register the option tabs read.
    static Registers printerTablesAndOptions() {
        Registers registers = printerTables();
        const Registers options = {{"131", std::string(84, ' ')},
                                   {"101", std::string(100, 'X')},
                                   {"129", "0001"},
                                   {"122", "02"},
                                   {"123", "05"},
                                   {"109", "1"},
                                   {"110", "0"},
                                   {"111", "0"},
                                   {"112", "0"},
                                   {"113", "1"},
                                   {"119", "1"},
                                   {"108", "0"},
                                   {"095", "R$"},
                                   {"139", "32"},
                                   {"132",
                                    "LOJA\n\xFF\xFF"
                                    "RUA\xFF"},
                                   {"130", "OPERADOR" + std::string(12, ' ')},
                                   {"141", "0"},
                                   {"138", "    KR-070"}};
        registers.insert(options.begin(), options.end());
        return registers;
    }

    template <typename T = QWidget>
    T* control(const char* name) {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* name) { QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton); }
    QLineEdit* edit(const char* name) { return control<QLineEdit>(name); }
    QTableWidget* grid(const char* name) { return control<QTableWidget>(name); }
    static QString cell(QTableWidget* grid, int row, int column) {
        const QTableWidgetItem* item = grid->item(row - 1, column);
        return item != nullptr ? item->text() : QStringLiteral("<none>");
    }
    // The FS commands other than register reads that reached the printer.
    std::vector<Bytes> programFrames() const {
        std::vector<Bytes> program;
        for (const Bytes& frame : frames()) {
            // Byte 1 is the command letter, and register reads use 'R', so what remains are the
            // programming commands.
            if (frame[1] != 'R') {
                program.push_back(frame);
            }
        }
        return program;
    }
    // Focus comes first so the grid, and not the window, receives the key; the row argument is
    // 1-based.
    void pressIn(QTableWidget* table, int row, int column, char key) {
        table->setFocus();
        table->setCurrentCell(row - 1, column);
        QTest::keyClick(table, key);
    }

    QWidget mainWindow;
    TfmPrgLote window{session, &mainWindow};
};

// Pads a name to fifteen characters, so "Caixa" becomes "Caixa" followed by ten spaces.
std::string field(const std::string& name) {
    return name + std::string(15 - name.size(), ' ');
}

// Runs before start, so everything checked here is the window's state as constructed.
TEST_F(PrgLoteWindow, TabsButtonsAndGridsAsTheWindowStarts) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Parâmetros de Iniciação da Impressora"));
    auto* tabs = control<QTabWidget>("pcPrgLote");
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i) {
        captions << tabs->tabText(i);
    }
    EXPECT_EQ(captions, (QStringList{"Alíquotas", "Formas de Pagamento", "Relatório Gerencial",
                                     "C N F N V", "Configurações 1", "Configurações 2",
                                     "Editor de Clichê", "Operador/Code Page"}));
    EXPECT_EQ(tabs->currentIndex(), 0);
    const std::pair<const char*, QString> buttons[] = {
        {"btSair", "Sair"},
        {"btSalvar", "Salvar Dados"},
        {"btImportar", "Importar Dados"},
        {"btLerTodos", "Ler Todos Impr."},
        {"btLimparTelas", "Limpar Telas"},
        {"btLimparTodasAliq", "Limpar Tela"},
        {"btLimparAliq", "Limpar Selec."},
        {"btEviarAliqImpr", "Enviar Impr."},
        {"btAdicionaFP", "Enviar Impr."},
    };
    for (const auto& [name, caption] : buttons) {
        EXPECT_EQ(control<QPushButton>(name)->text(), caption) << name;
    }
    // The file buttons wait for their handlers.
    EXPECT_FALSE(control<QPushButton>("btSalvar")->isEnabled());
    bool imported = false;
    // Setting the handler is what lets the click reach it.
    window.setImportHandler([&imported] { imported = true; });
    click("btImportar");
    EXPECT_TRUE(imported);

    EXPECT_EQ(control<QCheckBox>("cbVincISS")->text(), "Vinc. ISS");
    // Each number field starts at the first editable row of its grid: payment methods and reports
    // skip one fixed row, and the totalizer names skip two.
    EXPECT_EQ(edit("meNumAliq")->text(), "01");
    EXPECT_EQ(edit("meAliq")->text(), "//,//%");
    EXPECT_EQ(edit("mePrimFPVinc")->text(), "02");
    EXPECT_EQ(edit("meNumFP")->text(), "02");
    EXPECT_EQ(edit("meNumRG")->text(), "02");
    EXPECT_EQ(edit("meNumCNFNV")->text(), "03");

    struct GridCase {
        const char* name;
        TableKind kind;
    };
    for (const GridCase& g :
         {GridCase{"sgAliquotas", TableKind::TaxRates}, GridCase{"sgFP", TableKind::PaymentMethods},
          GridCase{"sgRG", TableKind::ReportNames},
          GridCase{"sgCNFNV", TableKind::TotalizerNames}}) {
        QTableWidget* table = grid(g.name);
        const GridLayout& layout = gridLayout(g.kind);
        ASSERT_EQ(table->rowCount(), layout.entries) << g.name;
        for (int column = 0; column < table->columnCount(); ++column) {
            EXPECT_EQ(table->horizontalHeaderItem(column)->text(), layout.headings[column]);
            // At least the designed width, wider where this font needs it.
            EXPECT_GE(table->columnWidth(column), layout.widths[std::size_t(column)]);
        }
        // The label column must be wider than the label of the last row, whichever row label is
        // longest.
        const QString longestLabel = rowLabel(g.kind, layout.entries);
        EXPECT_GT(table->columnWidth(0), table->fontMetrics().horizontalAdvance(longestLabel))
            << g.name;
        EXPECT_EQ(window.sheet(g.kind).rows, newSheet(g.kind).rows) << g.name;
    }
}

TEST_F(PrgLoteWindow, OpeningDisablesTheMainWindowUntilHidden) {
    start(printerTables());
    mainWindow.move(200, 300);
    // "Outro" is put into the fixed first row of the report sheet before the window opens.
    TableSheet reports = window.sheet(TableKind::ReportNames);
    reports.rows[0][1] = "Outro";
    window.setSheet(reports);

    window.open();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(mainWindow.isEnabled());
    // 10 px right of and 63 px above the main window, as far as the screen allows.
    const QRect screen = window.screen()->availableGeometry();
    // The target point is the main window's position moved 10 px right and 63 px up, (200 + 10,
    // 300 - 63); the two checks clamp it so the whole window fits on the available screen.
    const QPoint wanted(210, 237);
    EXPECT_EQ(window.pos().x(),
              std::max(screen.left(), std::min(wanted.x(), screen.right() + 1 - window.width())));
    EXPECT_EQ(window.pos().y(),
              std::max(screen.top(), std::min(wanted.y(), screen.bottom() + 1 - window.height())));
    // The fixed row still shows "Gerencial X", not the "Outro" set before opening.
    EXPECT_EQ(cell(grid("sgRG"), 1, 1), "Gerencial X");
    EXPECT_EQ(window.cnpj(), "11.111.111/1111-11");
    // Without "-FP" the first linked method is not the user's to send.
    EXPECT_FALSE(edit("mePrimFPVinc")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("btEnviarPrimFPVinc")->isEnabled());

    click("btSair");
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(mainWindow.isEnabled());

    session.options.fp = true;
    window.open();
    EXPECT_TRUE(edit("mePrimFPVinc")->isEnabled());
    window.hide();
}

// Each read button reads its own register, and the payment tab reads "133" before "126"; four
// buttons give four beeps.
TEST_F(PrgLoteWindow, ReadingEachTabFillsItsGrid) {
    start(printerTables());
    click("btLerAliq");
    QTableWidget* rates = grid("sgAliquotas");
    EXPECT_EQ(cell(rates, 1, 1), "18,00%");
    EXPECT_EQ(cell(rates, 1, 2), "    N");
    EXPECT_EQ(cell(rates, 2, 1), "05,00%");
    EXPECT_EQ(cell(rates, 2, 2), "    S");
    EXPECT_EQ(cell(rates, 5, 1), "//,//%");
    EXPECT_EQ(cell(rates, 5, 2), "    N");

    click("btLerFP");
    QTableWidget* methods = grid("sgFP");
    EXPECT_EQ(cell(methods, 1, 1), "Dinheiro");
    EXPECT_EQ(cell(methods, 1, 2), "    N");
    EXPECT_EQ(cell(methods, 2, 1), "Cheque");
    // With "133" holding "01", rows 2 to 20 are all linked.
    for (int row = 2; row <= 20; ++row) {
        EXPECT_EQ(cell(methods, row, 2), "    V") << row;
    }
    EXPECT_EQ(edit("mePrimFPVinc")->text(), "02");

    click("btLerRG");
    EXPECT_EQ(cell(grid("sgRG"), 2, 1), QStringLiteral("Conferência    "));
    click("btLerCNFNV");
    EXPECT_EQ(cell(grid("sgCNFNV"), 3, 1), "Recarga        ");

    EXPECT_EQ(messages.beeps(), 4);
    EXPECT_TRUE(messages.errors().isEmpty());
    EXPECT_EQ(frames(), (std::vector<Bytes>{readFrame("125"), readFrame("133"), readFrame("126"),
                                            readFrame("128"), readFrame("127")}));
}

TEST_F(PrgLoteWindow, NothingIsReadOrSentWithoutAPrinter) {
    start(printerTables());
    // Dropping the connection after start means any frame sent would still be recorded by the
    // script.
    link.printer().setConnected(false);
    edit("meDescRG")->setText("Caixa");
    for (const char* button : {"btLerAliq", "btLerTodos", "btEviarAliqImpr", "btAdicionaFP",
                               "btEnviarRG", "btEnviarCNFNV"}) {
        messages.clear();
        click(button);
        EXPECT_EQ(messages.errors(), QStringList{"Não existe impressora!"}) << button;
    }
    EXPECT_TRUE(frames().empty());
    EXPECT_EQ(messages.beeps(), 0);
    // The description is left in place when the send is refused for want of a printer.
    EXPECT_EQ(edit("meDescRG")->text(), "Caixa");
}

TEST_F(PrgLoteWindow, SilentPrinterLeavesTheTaxGridCleared) {
    start(printerTables());
    click("btLerAliq");
    ASSERT_EQ(cell(grid("sgAliquotas"), 1, 1), "18,00%");
    stop();
    // An empty script answers no reads, which leaves the printer silent.
    start({});
    messages.clear();
    click("btLerAliq");
    // The failed read clears all sixteen rate rows instead of keeping the earlier 18,00%.
    for (int row = 1; row <= 16; ++row) {
        EXPECT_EQ(cell(grid("sgAliquotas"), row, 1), "//,//%") << row;
    }
    EXPECT_EQ(messages.errors(), QStringList{"Erro ao ler programação da IF!"});
    EXPECT_EQ(messages.beeps(), 0);

    // "Ler Todos Impr." stops at the first table that got no answer (after the header's
    // clearing asked for the CNPJ).
    messages.clear();
    click("btLerTodos");
    // The earlier rate read left one frame; read-all adds the CNPJ read and one read of "125", and
    // then stops, so the count is 1 + 2 = 3.
    EXPECT_EQ(frames().size(), 3u);
    EXPECT_EQ(frames().back(), readFrame("125"));
    EXPECT_EQ(messages.errors().size(), 1);
    // Row 1 still shows the unpadded "Gerencial X" the window started with, because the report
    // table was never read.
    EXPECT_EQ(cell(grid("sgRG"), 1, 1), "Gerencial X");
    EXPECT_TRUE(control<QPushButton>("btLerTodos")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("btLerAliq")->isEnabled());
}

TEST_F(PrgLoteWindow, TaxRateWithoutRateSendsNothingButRereads) {
    start(printerTables());
    ASSERT_EQ(edit("meAliq")->text(), "//,//%");
    click("btEviarAliqImpr");
    // "//,//%" means no rate is given, so no programming frame is sent, yet the table is still
    // reread and the click beeps.
    EXPECT_TRUE(programFrames().empty());
    EXPECT_EQ(frames(), std::vector<Bytes>{readFrame("125")});
    EXPECT_EQ(messages.beeps(), 1);
    EXPECT_EQ(cell(grid("sgAliquotas"), 1, 1), "18,00%");
}

TEST_F(PrgLoteWindow, SendingATaxRate) {
    start(printerTables());
    // The cached fiscal tables are marked as loaded so that the test can see the send discard
    // them.
    session.printer.fiscalTables.setLoaded({});
    edit("meNumAliq")->setText("03");
    edit("meAliq")->setText("1200");
    control<QCheckBox>("cbVincISS")->setChecked(true);
    click("btEviarAliqImpr");
    // The fields are the slot "03", the ISS flag "1" from the checked box, and the rate "1200".
    EXPECT_EQ(frames(), (std::vector<Bytes>{fs('C', 202,
                                               "031"
                                               "1200"),
                                            readFrame("125")}));
    EXPECT_EQ(edit("meAliq")->text(), "//,//%");
    EXPECT_FALSE(session.printer.fiscalTables.loaded());
    EXPECT_EQ(messages.beeps(), 1);

    // A half-typed rate is refused before sending and stays for the user to finish.
    messages.clear();
    // Two digits do not make a complete rate; the frame count stays at 2 and the field shows
    // "12,%".
    edit("meAliq")->setText("12");
    click("btEviarAliqImpr");
    EXPECT_EQ(frames().size(), 2u);
    EXPECT_EQ(messages.errors().size(), 1);
    EXPECT_EQ(edit("meAliq")->text(), "12,%");
    EXPECT_EQ(messages.beeps(), 0);
}

TEST_F(PrgLoteWindow, SendingNamesOfEachTable) {
    struct Case {
        const char* number;
        const char* description;
        const char* send;
        std::string name;
        Bytes programmed;
        const char* reread;
    };
    session.options.fp = true;
    const Case cases[] = {
        {"meNumFP", "meDescFP", "btAdicionaFP", "Pix", fs('C', 203, "05Pix" + std::string(12, ' ')),
         "126"},
        {"meNumRG", "meDescRG", "btEnviarRG", "Caixa", fs('C', 205, "05" + field("Caixa")), "128"},
        {"meNumCNFNV", "meDescCNFNV", "btEnviarCNFNV", "Recarga",
         fs('C', 204, "05" + field("Recarga")), "127"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh script, so sent holds only that case's frames.
        start(printerTables());
        edit(c.number)->setText("05");
        edit(c.description)->setText(QString::fromStdString(c.name));
        click(c.send);
        const std::vector<Bytes> sent = frames();
        ASSERT_GE(sent.size(), 2u) << c.send;
        EXPECT_EQ(sent[0], c.programmed) << c.send;
        EXPECT_EQ(sent.back(), readFrame(c.reread)) << c.send;
        EXPECT_TRUE(edit(c.description)->text().isEmpty()) << c.send;
        stop();
    }
    // One beep per table sent.
    EXPECT_EQ(messages.beeps(), 3);
}

TEST_F(PrgLoteWindow, RefusedNameIsNotRereadButTheFieldIsCleared) {
    // With the script's second argument the name is refused, leaving one frame, no reread, an
    // emptied field and a single beep.
    start(printerTables(), "153");
    edit("meDescRG")->setText("Caixa");
    click("btEnviarRG");
    EXPECT_EQ(frames().size(), 1u);
    EXPECT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(edit("meDescRG")->text().isEmpty());
    EXPECT_EQ(messages.beeps(), 1);
}

TEST_F(PrgLoteWindow, TooLongOrUnencodableNamesAreRefused) {
    start(printerTables());
    // A character outside the printer's character set is refused before sending, and the text
    // stays in the field.
    const QString bad[] = {QStringLiteral("Vale ✓")};
    for (const QString& name : bad) {
        messages.clear();
        edit("meDescCNFNV")->setText(name);
        click("btEnviarCNFNV");
        EXPECT_EQ(messages.errors().size(), 1);
        EXPECT_EQ(edit("meDescCNFNV")->text(), name);
    }
    // The field itself holds no more than fifteen characters.
    edit("meDescFP")->setText("1234567890123456");
    // The field's fifteen-character limit drops the sixteenth character as it is typed.
    EXPECT_EQ(edit("meDescFP")->text(), "123456789012345");
    EXPECT_TRUE(frames().empty());
}

TEST_F(PrgLoteWindow, FirstLinkedMethodIsSentThenTheMethodsReread) {
    session.options.fp = true;
    start(printerTables());
    window.open();
    edit("mePrimFPVinc")->setText("04");
    click("btEnviarPrimFPVinc");
    // The send is the second frame, after whatever opening sent, and it carries the typed "04"
    // under code 206.
    EXPECT_EQ(frames()[1], fs('M', 206, "04"));
    EXPECT_EQ(frames().back(), readFrame("126"));
    // The printer (scripted) still answers 01: the grid shows what it holds.
    EXPECT_EQ(edit("mePrimFPVinc")->text(), "02");
    window.hide();
}

TEST_F(PrgLoteWindow, FlagKeysMoveTheLinkedTailOnlyWithTheSwitch) {
    QTableWidget* methods = grid("sgFP");
    // Without the fp option a flag key in the payment grid changes nothing.
    pressIn(methods, 5, kFlagColumn, 'V');
    EXPECT_EQ(cell(methods, 3, kFlagColumn), "    V");  // without "-FP" nothing changes
    EXPECT_EQ(edit("mePrimFPVinc")->text(), "02");

    session.options.fp = true;
    // Lower-case 'v' works as well: it makes row 5 the first linked row and updates the field to
    // "05".
    pressIn(methods, 5, kFlagColumn, 'v');
    for (int row = 1; row <= 20; ++row) {
        EXPECT_EQ(cell(methods, row, kFlagColumn), row < 5 ? "    N" : "    V") << row;
    }
    EXPECT_EQ(edit("mePrimFPVinc")->text(), "05");

    // 'N' on the last row moves the start of the tail to row 20, which stays linked.
    pressIn(methods, 20, kFlagColumn, 'N');
    for (int row = 1; row <= 20; ++row) {
        EXPECT_EQ(cell(methods, row, kFlagColumn), row < 20 ? "    N" : "    V") << row;
    }
    EXPECT_EQ(edit("mePrimFPVinc")->text(), "20");
}

TEST_F(PrgLoteWindow, TypeKeysSetTheTaxType) {
    QTableWidget* rates = grid("sgAliquotas");
    // The space toggles the type, here from N to S.
    pressIn(rates, 4, kFlagColumn, ' ');
    EXPECT_EQ(cell(rates, 4, kFlagColumn), "    S");
    pressIn(rates, 4, kFlagColumn, 'n');
    EXPECT_EQ(cell(rates, 4, kFlagColumn), "    N");
    pressIn(rates, 4, kFlagColumn, 's');
    // 'x' is not a type key, so the S set just before it remains.
    pressIn(rates, 4, kFlagColumn, 'x');
    EXPECT_EQ(cell(rates, 4, kFlagColumn), "    S");
}

TEST_F(PrgLoteWindow, TheCursorStaysOffTheFixedRows) {
    const std::tuple<const char*, int> cases[] = {
        {"sgAliquotas", 0}, {"sgFP", 1}, {"sgRG", 1}, {"sgCNFNV", 2}};
    for (const auto& [name, fixed] : cases) {
        QTableWidget* table = grid(name);
        // Asking for row 0 lands on the first editable row: 0 for rates, 1 for payment methods and
        // reports, 2 for totalizer names.
        table->setCurrentCell(0, 1);
        EXPECT_EQ(table->currentRow(), fixed) << name;
        // Fixed rows carry no editable flag, so they cannot be typed into either.
        if (fixed > 0) {
            EXPECT_FALSE(table->item(0, 1)->flags() & Qt::ItemIsEditable) << name;
        }
    }
    // A click on the fixed "Dinheiro" row lands on row 2.
    QTableWidget* methods = grid("sgFP");
    methods->setCurrentCell(5, 1);
    // Clicking the centre of the fixed row 0 moves the cursor to row index 1.
    QTest::mouseClick(methods->viewport(), Qt::LeftButton, {},
                      methods->visualItemRect(methods->item(0, 1)).center());
    EXPECT_EQ(methods->currentRow(), 1);
    // Showing the report tab puts the cursor on row 2, column 1.
    control<QTabWidget>("pcPrgLote")->setCurrentWidget(control("tsRG"));
    EXPECT_EQ(grid("sgRG")->currentRow(), 1);
    EXPECT_EQ(grid("sgRG")->currentColumn(), 1);
}

TEST_F(PrgLoteWindow, EditedCellsFollowTheirRules) {
    QTableWidget* rates = grid("sgAliquotas");
    QAbstractItemDelegate* delegate = rates->itemDelegate();
    const QModelIndex rate = rates->model()->index(2, 1);
    struct Case {
        QString typed;
        QString cell;
    };
    // Complete rates are taken, a half-typed one leaves the cell, an emptied one is no rate.
    for (const Case& c : {Case{"1234", "12,34%"}, Case{"5", "12,34%"}, Case{"", "//,//%"}}) {
        // The editor is created and committed directly, as a finished edit would be, without going
        // through the view.
        QWidget* editor = delegate->createEditor(rates->viewport(), {}, rate);
        auto* line = qobject_cast<QLineEdit*>(editor);
        ASSERT_NE(line, nullptr);
        line->setText(c.typed);
        // Commits the editor's text through the grid's rules; the "5" case keeps the "12,34%"
        // stored by the "1234" case before it.
        delegate->setModelData(editor, rates->model(), rate);
        EXPECT_EQ(cell(rates, 3, 1), c.cell) << c.typed.toStdString();
        delete editor;
    }

    QTableWidget* reports = grid("sgRG");
    const QModelIndex name = reports->model()->index(3, 1);
    for (const Case& c : {Case{QStringLiteral("Conferência"), QStringLiteral("Conferência")},
                          Case{QStringLiteral("Caixa ✓"), QStringLiteral("Conferência")}}) {
        QWidget* editor = reports->itemDelegate()->createEditor(reports->viewport(), {}, name);
        qobject_cast<QLineEdit*>(editor)->setText(c.typed);
        reports->itemDelegate()->setModelData(editor, reports->model(), name);
        delete editor;
        EXPECT_EQ(cell(reports, 4, 1), c.cell);
    }
    // The refusal message arrives only after pending events are processed, and then exactly one
    // error is recorded.
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.errors().size(), 1);
}

TEST_F(PrgLoteWindow, ClearingTabsKeepsTheFixedRows) {
    start(printerTablesAndOptions());
    click("btLerTodos");
    // The CNPJ for the header's clearing, the five table registers, then the option tabs:
    // three, eleven, the header after its own clearing (CNPJ and 132), three.
    EXPECT_EQ(frames().size(), 1u + 5u + 3u + 11u + 2u + 3u);
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('|').toStdString();
    EXPECT_EQ(messages.beeps(), 1);
    // With every register answered, one beep covers the whole read of 25 frames.
    const std::size_t readAll = frames().size();

    // "Limpar Selec." clears the row under the cursor only.
    grid("sgAliquotas")->setCurrentCell(0, 1);
    // The cursor is on row 1, so only 18,00% is cleared, and slot 2 keeps 05,00%.
    click("btLimparAliq");
    EXPECT_EQ(cell(grid("sgAliquotas"), 1, 1), "//,//%");
    EXPECT_EQ(cell(grid("sgAliquotas"), 2, 1), "05,00%");

    bool optionsCleared = false;
    // The added step runs during Limpar Telas after the payment grid has been emptied and before
    // the rate grid is.
    window.addClearAllStep([&] {
        optionsCleared = true;
        // The tax rates are cleared last.
        EXPECT_EQ(cell(grid("sgAliquotas"), 2, 1), "05,00%");
        EXPECT_EQ(cell(grid("sgFP"), 2, 1), "");
    });
    // Clearing keeps the fixed rows with the names the printer sent, padding included, and empties
    // the editable rows.
    click("btLimparTelas");
    EXPECT_TRUE(optionsCleared);
    EXPECT_EQ(cell(grid("sgAliquotas"), 2, 1), "//,//%");
    EXPECT_EQ(cell(grid("sgFP"), 1, 1), "Dinheiro");
    // The fixed rows keep the names as the printer gave them.
    EXPECT_EQ(cell(grid("sgRG"), 1, 1), "Gerencial X    ");
    EXPECT_EQ(cell(grid("sgRG"), 2, 1), "");
    EXPECT_EQ(cell(grid("sgCNFNV"), 2, 1), "Suprimento     ");
    EXPECT_EQ(cell(grid("sgCNFNV"), 3, 1), "");
    // Clearing sends nothing; the header's clearing asks for the CNPJ again.
    EXPECT_EQ(frames().size(), readAll + 1);
    // The one frame added by clearing is the CNPJ read for the header.
    EXPECT_EQ(frames().back(), readFrame("090"));
}

}  // namespace
}  // namespace toolkr::testing
