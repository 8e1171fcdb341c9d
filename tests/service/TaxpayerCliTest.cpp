/*
 * Exercises the taxpayer commands of toolkr-cli: offline CNPJ and CPF checks, saving a key=value
 * form into a fixed-size USR file, showing and checking that file, and recording it on a simulated
 * KR-35 H. The fixture gives each test a temporary folder, a PcClock, and a printer at COM1 that
 * is in MIT with no user programmed. write and read move bytes in that folder, and run keeps the
 * standard output and error of the last call only. Confirmation answers are queued on messages,
 * one per question, before the run that asks them.
 */
#include "ServiceFixture.h"

#include "cli/CliRunner.h"
#include "platform/SettingsStore.h"
#include "service/UsrFile.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "sim/SimState.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace toolkr::testing {
namespace {

// The form is valid, so save succeeds; show later prints some values changed from how they are
// typed here, such as IE in upper case and ValorNF zero-padded.
const char* const kForm =
    "# dados\n"
    "CNPJ=11.222.333/0001-81\n"
    "IE=isento\n"
    "Senha=12345678\n"
    "RazaoSocialUsuario=Açúcar & Café Ltda\n"
    "CPFRespUsuario=123.456.789-09\n"
    "CNPJAut=06.690.743/9150-50\n"
    "CNPJEmit=11.222.333/0001-81\n"
    "ValorNF=1.234,56\n";

class TaxpayerCommands : public ::testing::Test {
  protected:
    // MIT on and the no-user bit set let the first record succeed; once a user is written, the bit
    // is cleared.
    TaxpayerCommands() : printer(ModelKR35H, clock), opener(printer, "COM1") {
        printer.setMitMode(true);
        printer.setStatusBit(sim::kStatusNoUser, true);
    }

    int run(const QStringList& command, bool console = false) {
        out.clear();
        err.clear();
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        CliEnvironment environment{
            outStream, errStream, settings, &opener, console ? nullptr : &messages, &clock};
        return runCli(QStringList{"--port", "COM1", "--speed", "9600"} + command, environment);
    }
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    // An ASSERT inside this void helper ends only the helper, so a failed open is reported but the
    // calling test goes on.
    void write(const char* name, const QByteArray& bytes) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A missing file reads as an empty array, so tests can compare contents without checking that
    // the file exists.
    QByteArray read(const char* name) {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    PcClock clock;
    sim::SimPrinter printer;
    sim::SimPortOpener opener;
    RecordingMessages messages;
    MemorySettingsStore settings;
    QTemporaryDir folder;
    QString out;
    QString err;
};

// cnpj and cpf check the number alone. A valid CNPJ also prints its GT code, the
// 00.000.000/0000-00 CNPJ passes only with --cnpj0, and the empty frame list shows no case touched
// the printer.
TEST_F(TaxpayerCommands, NumbersAreCheckedWithoutAPrinter) {
    const struct {
        QStringList words;
        int exit;
        const char* printed;
    } cases[] = {
        {{"taxpayer", "cnpj", "11.222.333/0001-81"}, 0, "CNPJ correto!\nCodific. GT: HJBCGADFIE\n"},
        {{"taxpayer", "cnpj", "11.222.333/0001-82"}, 1, "CNPJ inválido!\n"},
        {{"taxpayer", "cnpj", "00.000.000/0000-00"}, 1, "CNPJ inválido!\n"},
        {{"taxpayer", "cnpj", "00.000.000/0000-00", "--cnpj0"}, 0, "CNPJ correto!\n"},
        {{"taxpayer", "cpf", "123.456.789-09"}, 0, "CPF correto!\n"},
        {{"taxpayer", "cpf", "111.111.111-11"}, 1, "CPF inválido!\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.words), c.exit) << c.words.join(' ').toStdString();
        // Only the start of the output is matched, so extra lines after it do not fail the case.
        EXPECT_TRUE(out.startsWith(QString::fromUtf8(c.printed))) << out.toStdString();
    }
    EXPECT_TRUE(printer.receivedFrames().empty());
}

// Done on a bench: the form into a file, the file shown back, the user recorded, then
// refused as already recorded.
TEST_F(TaxpayerCommands, SaveShowAndRecord) {
    write("dados.txt", kForm);
    ASSERT_EQ(run({"taxpayer", "save", path("u.usr"), "--from", path("dados.txt")}), 0)
        << messages.errors().join('\n').toStdString();
    // The saved file always has the fixed USR size, whatever the form holds.
    const QByteArray saved = read("u.usr");
    ASSERT_EQ(saved.size(), kUsrFileSize);

    printer.clearReceivedFrames();
    ASSERT_EQ(run({"taxpayer", "show", path("u.usr")}), 0);
    EXPECT_TRUE(printer.receivedFrames().empty());  // a file needs no printer
    EXPECT_TRUE(out.contains("CNPJ=11.222.333/0001-81\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("IE=ISENTO\n"));
    EXPECT_TRUE(out.contains("CodGT=HJBCGADFIE\n"));
    EXPECT_TRUE(out.contains("ValorNF=001.234,56\n"));
    EXPECT_TRUE(out.contains(QStringLiteral("RazaoSocialUsuario=Açúcar & Café Ltda\n")));
    EXPECT_TRUE(out.contains(QStringLiteral("NSMFD=") +
                             QString::fromStdString(printer.registerText(78)).left(0)));

    // `show` prints what `save` reads: saving the shown form again gives the same file.
    write("shown.txt", out.toUtf8());
    ASSERT_EQ(run({"taxpayer", "save", path("again.usr"), "--from", path("shown.txt")}), 0);
    // The file made from the shown text must be byte-identical to the first one.
    EXPECT_EQ(read("again.usr"), saved);

    EXPECT_EQ(run({"taxpayer", "record", path("u.usr")}), 1);  // the question answered No
    EXPECT_TRUE(printer.statusBit(sim::kStatusNoUser));
    messages.answer(true);  // record
    messages.answer(true);  // with the IM blank
    ASSERT_EQ(run({"taxpayer", "record", path("u.usr")}), 0)
        << messages.errors().join('\n').toStdString();
    // Recording writes the user CNPJ to register 90 and clears the no-user bit; the next record
    // with the same two answers fails because a user is already programmed.
    EXPECT_EQ(printer.registerText(90), "11.222.333/0001-81");
    EXPECT_FALSE(printer.statusBit(sim::kStatusNoUser));
    messages.answer(true);
    messages.answer(true);
    EXPECT_EQ(run({"taxpayer", "record", path("u.usr")}), 1);
    EXPECT_TRUE(messages.errors().join('\n').contains("Usuário já programado"));
}

// An existing file is kept until the overwrite question is answered Yes; with no answer queued,
// the run exits with 1 and the old bytes stay.
TEST_F(TaxpayerCommands, ReplacingAFileNeedsYes) {
    write("dados.txt", kForm);
    write("u.usr", "old");
    EXPECT_EQ(run({"taxpayer", "save", path("u.usr"), "--from", path("dados.txt")}), 1);
    EXPECT_EQ(read("u.usr"), QByteArray("old"));
    messages.answer(true);
    EXPECT_EQ(run({"taxpayer", "save", path("u.usr"), "--from", path("dados.txt")}), 0);
    EXPECT_EQ(read("u.usr").size(), kUsrFileSize);
}

TEST_F(TaxpayerCommands, BadFormsWriteNothing) {
    // Each bad form must produce an error that starts with the line number and key of its problem,
    // and the target file must never be created.
    const struct {
        const char* form;
        const char* problem;
    } cases[] = {
        {"CNPJ=11.222.333/0001-81\nCNPJ=11.222.333/0001-81\n", "linha 2: CNPJ: chave repetida"},
        {"Cor=azul\n", "linha 1: Cor: chave desconhecida"},
        {"CNPJ 11.222.333/0001-81\n", "linha 1: falta '='"},
        {"CEPUsuario=0100-000\n", "linha 1: CEPUsuario: fora da máscara"},
        {"# nada\nSenha=123456789\n", "linha 2: Senha: até 8"},
        {"RazaoSocialAut=Loja \u4E2D\n", "linha 1: RazaoSocialAut: o caractere"},
        {"Criterio=Meio\n", "linha 1: Criterio: Arredondamento ou Truncamento"},
    };
    for (const auto& c : cases) {
        write("bad.txt", QByteArray(c.form));
        EXPECT_EQ(run({"taxpayer", "save", path("bad.usr"), "--from", path("bad.txt")}), 1)
            << c.form;
        ASSERT_FALSE(messages.errors().isEmpty());
        EXPECT_TRUE(messages.errors().last().startsWith(QString::fromUtf8(c.problem)))
            << messages.errors().last().toStdString();
        EXPECT_FALSE(QFile::exists(path("bad.usr")));
    }
}

// Record compares the file's MFD serial with the printer's. A different serial stops it with a
// notice, and a printer that gives no serial stops it with an error; in both cases the no-user bit
// stays set.
TEST_F(TaxpayerCommands, RecordRefusesAnotherPrintersFile) {
    write("dados.txt", kForm);
    ASSERT_EQ(run({"taxpayer", "save", path("u.usr"), "--from", path("dados.txt")}), 0);
    printer.update([](sim::SimState& s) { s.setMfdSerial("12000000000000009999"); });
    messages.answer(true);
    EXPECT_EQ(run({"taxpayer", "record", path("u.usr")}), 1);
    EXPECT_TRUE(messages.notices().join('\n').contains("O número de série da MFD não"));
    printer.update([](sim::SimState& s) { s.setMfdSerialAnswered(false); });
    EXPECT_EQ(run({"taxpayer", "record", path("u.usr")}), 1);
    ASSERT_FALSE(messages.errors().isEmpty());
    EXPECT_EQ(messages.errors().last(),
              QStringLiteral("Gravação indisponível: a impressora não informou o número de série "
                             "da MFD."));
    EXPECT_TRUE(printer.statusBit(sim::kStatusNoUser));
}

// Save stops at the first failed rule, the user CNPJ. Check prints every failed rule and exits
// with 1 while any of them fails, but passes when --cnpj0 is given.
TEST_F(TaxpayerCommands, CheckListsEveryFailure) {
    write("dados.txt",
          "CNPJ=11.222.333/0001-82\nCNPJAut=11.222.333/0001-81\n"
          "CNPJEmit=11.222.333/0001-81\nIE=1\nValorNF=10,00\n"
          "CPFRespUsuario=123.456.789-09\n");
    ASSERT_EQ(run({"taxpayer", "save", path("u.usr"), "--from", path("dados.txt")}), 1);
    ASSERT_FALSE(messages.errors().isEmpty());
    EXPECT_EQ(messages.errors().first(), QStringLiteral("CNPJ do usuário inválido!"));
    // With -CNPJ0 the placeholder passes: a file with a wrong CNPJ inside it is made by hand.
    write("dados.txt", "IE=1\nCNPJAut=00.000.000/0000-00\nCNPJEmit=00.000.000/0000-00\n");
    ASSERT_EQ(run({"taxpayer", "save", path("u.usr"), "--from", path("dados.txt"), "--cnpj0"}), 0);
    EXPECT_EQ(run({"taxpayer", "check", path("u.usr")}), 1);
    EXPECT_TRUE(out.contains("CNPJ do usuário inválido!")) << out.toStdString();
    EXPECT_TRUE(out.contains("CNPJ da Autorizada inválido!"));
    EXPECT_TRUE(out.contains("CNPJ do Emitente da NF inválido!"));
    EXPECT_TRUE(out.contains("É obrigatório o valor da NF de venda!!"));
    EXPECT_TRUE(out.contains("CPF do Responsável inválido!"));
    EXPECT_EQ(run({"taxpayer", "check", path("u.usr"), "--cnpj0"}), 0) << out.toStdString();
}

// Missing, extra or unknown words all exit with 2.
TEST_F(TaxpayerCommands, WrongArgumentsAreUsageErrors) {
    const QStringList cases[] = {
        {"taxpayer"},
        {"taxpayer", "show", "a", "b"},
        {"taxpayer", "save", "u.usr"},
        {"taxpayer", "check"},
        {"taxpayer", "record", "u.usr", "--from", "dados.txt"},
        {"taxpayer", "cnpj"},
        {"taxpayer", "fly"},
    };
    for (const QStringList& words : cases) {
        EXPECT_EQ(run(words), 2) << words.join(' ').toStdString();
    }
}

}  // namespace
}  // namespace toolkr::testing
