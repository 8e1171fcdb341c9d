/*
 * Tests the taxpayer commands of CmdKR11 against a simulated printer. It checks the field layout
 * of the user-recording frame, which refusal codes the simulated printer answers with, the full
 * recording exchange over the fixture's link, and reading the MFD serial both live and from a raw
 * answer buffer. The table of refusals builds a fresh SimPrinter for every case, puts it in MIT
 * mode with the "no user" status bit set, and only then applies the case's own setup before
 * sending the frame.
 */
#include "ServiceFixture.h"

#include "link/Frame.h"
#include "service/TaxpayerCommands.h"
#include "service/UsrFile.h"
#include "sim/SimPrinter.h"
#include "sim/SimState.h"

namespace toolkr::testing {
namespace {

// The third argument, "123", lands in the third 20-character field of the frame. GT and password
// come after it, and the state is empty.
const std::string kData =
    recordingData("11.222.333/0001-81", "ISENTO", "123", "12345678", "HJBCGADFIE", "");

TEST(RecordUserFrame, TakesTheFieldsInThePrintersOrder) {
    const Frame withState = CmdKR11::recordUserFrame(kData, true);
    const Frame without = CmdKR11::recordUserFrame(kData, false);
    // Each size is 3 leading bytes, the parameters, and 1 trailing byte. With the state, the
    // parameters are 20+20+20+10+8+2 = 80 bytes, giving 84. Without it they are 78 bytes, giving
    // 82.
    ASSERT_EQ(withState.size(), 84u);
    ASSERT_EQ(without.size(), 82u);
    // Dropping the three leading bytes and the final byte leaves only the 80 parameter bytes. The
    // expectation shows that the frame order puts the GT code before the password, unlike the
    // argument order of recordingData.
    const std::string params(withState.bytes().begin() + 3, withState.bytes().end() - 1);
    EXPECT_EQ(params, std::string("11.222.333/0001-81  ") + "ISENTO" + std::string(14, ' ') +
                          "123" + std::string(17, ' ') + "HJBCGADFIE" + "12345678" + "  ");
    // The frame without the state is the same parameters cut before the two state characters.
    EXPECT_EQ(std::string(without.bytes().begin() + 3, without.bytes().end() - 1),
              params.substr(0, 78));
}

// The simulated printer's refusals of the user recording, in the order it checks them.
TEST(SimTaxpayer, RefusesWhatThePrinterRefuses) {
    // Takes the fields in the order the cases read best and hands recordingData an empty third
    // field.
    const auto data = [](std::string cnpj, std::string ie, std::string gt, std::string password,
                         std::string uf) { return recordingData(cnpj, ie, "", password, gt, uf); };
    // An empty setUp means no extra preparation. The error is the three-character code expected in
    // bytes 3 to 5 of the answer.
    const struct {
        const char* name;
        std::function<void(sim::SimPrinter&)> setUp;
        std::string params;
        const char* error;
    } cases[] = {
        {"accepted",
         {},
         data("11.222.333/0001-81", "ISENTO", "HJBCGADFIE", "12345678", "SP"),
         "000"},
        {"without a state",
         {},
         data("11.222.333/0001-81", "", "HJBCGADFIE", "12345678", ""),
         "000"},
        {"outside MIT", [](sim::SimPrinter& p) { p.setMitMode(false); },
         data("11.222.333/0001-81", "ISENTO", "HJBCGADFIE", "12345678", ""), "017"},
        {"already recorded", [](sim::SimPrinter& p) { p.setStatusBit(sim::kStatusNoUser, false); },
         data("11.222.333/0001-81", "ISENTO", "HJBCGADFIE", "12345678", ""), "150"},
        {"bad CNPJ", {}, data("11.222.333/0001-82", "ISENTO", "HJBCGADFIE", "12345678", ""), "056"},
        {"ones pass", {}, data("11.111.111/1111-11", "1", "ABCDEFGHIJ", "12345678", ""), "000"},
        {"CNPJ and IE blank", {}, data("", "", "ABCDEFGHIJ", "12345678", ""), "141"},
        {"GT repeats a letter",
         {},
         data("11.222.333/0001-81", "ISENTO", "HJBCGADFIA", "12345678", ""),
         "188"},
        {"wrong password",
         {},
         data("11.222.333/0001-81", "ISENTO", "HJBCGADFIE", "12345679", ""),
         "025"},
        {"unknown state",
         {},
         data("11.222.333/0001-81", "ISENTO", "HJBCGADFIE", "12345678", "XX"),
         "188"},
    };
    // A new clock and printer for each case keeps one case's recording from turning the next case
    // into "already recorded".
    for (const auto& c : cases) {
        PcClock clock;
        sim::SimPrinter printer(ModelKR35H, clock);
        printer.setMitMode(true);
        printer.setStatusBit(sim::kStatusNoUser, true);
        if (c.setUp) {
            c.setUp(printer);
        }
        // The bit is read after setUp because "already recorded" clears it beforehand. For that
        // case the bit is false before, the answer is 150, and the bit must stay false.
        const bool noUserBefore = printer.statusBit(sim::kStatusNoUser);
        const Frame frame = CmdKR11::recordUserFrame(c.params, true);
        const auto answer = printer.receive(frame.bytes(), 9600).joined();
        // Asserting the length first keeps the slice below inside the answer.
        ASSERT_GE(answer.size(), 6u) << c.name;
        EXPECT_EQ(std::string(answer.begin() + 3, answer.begin() + 6), c.error) << c.name;
        // Recorded: the "no user" bit clears; refused: nothing changes.
        EXPECT_EQ(printer.statusBit(sim::kStatusNoUser),
                  std::string(c.error) != "000" && noUserBefore)
            << c.name;
    }
    // A frame of another length.
    PcClock clock;
    // Same preconditions as the table, so only the frame length differs.
    sim::SimPrinter printer(ModelKR35H, clock);
    printer.setMitMode(true);
    printer.setStatusBit(sim::kStatusNoUser, true);
    // A hand-built frame with 70 parameter bytes, neither the 80 nor the 78 that recordUserFrame
    // produces, is answered with 188.
    Frame shortFrame = Frame::fs('M', 208).raw(kData.substr(0, 70));
    const auto answer = printer.receive(shortFrame.bytes(), 9600).joined();
    EXPECT_EQ(std::string(answer.begin() + 3, answer.begin() + 6), "188");
}

class TaxpayerExchange : public ServiceSimTest {};

// The first call records and fills register 90 with the CNPJ and register 143 with the state. The
// second call meets a cleared "no user" bit, so the printer refuses and exactly one error text
// reaches the messages.
TEST_F(TaxpayerExchange, RecordsTheUserAndTheStateItWorksIn) {
    rig.printer.setMitMode(true);
    rig.printer.setStatusBit(sim::kStatusNoUser, true);
    const std::string data =
        recordingData("11.222.333/0001-81", "ISENTO", "", "12345678", "HJBCGADFIE", "RJ");
    EXPECT_TRUE(CmdKR11::RecordUser(link, data, true));
    EXPECT_EQ(rig.printer.registerText(90), "11.222.333/0001-81");
    EXPECT_EQ(rig.printer.registerText(143), "RJ");
    EXPECT_FALSE(CmdKR11::RecordUser(link, data, true));
    ASSERT_EQ(rig.messages.errors().size(), 1);
    EXPECT_TRUE(rig.messages.errors()[0].contains("Usuário já programado"));
}

TEST_F(TaxpayerExchange, ReadsTheMfdSerialOrNothing) {
    rig.printer.update([](sim::SimState& s) { s.setMfdSerial("12000000000000000042"); });
    // The serial must come back unchanged, and exactly one R/201 frame of 14 bytes must be sent,
    // its last byte pinned to 133.
    EXPECT_EQ(CmdKR11::ReadMfdSerial(link), "12000000000000000042");
    const auto frames = framesOf('R', 201);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].size(), 14u);
    EXPECT_EQ(frames[0].back(), 133);

    // failNext makes only the next R/201 answer carry error 188, and an error answer yields no
    // serial. A printer that does not answer the serial yields none either.
    rig.printer.failNext(sim::CommandKey::fs('R', 201), 188);
    EXPECT_FALSE(CmdKR11::ReadMfdSerial(link));
    rig.printer.update([](sim::SimState& s) { s.setMfdSerialAnswered(false); });
    EXPECT_FALSE(CmdKR11::ReadMfdSerial(link));
}

// The answer is 1 + 5 + 2 + 1 + 3 = 12 bytes before the serial, then 20 serial characters, 32 in
// all. The single byte 0xC9 equals 201, the number used with 'R' in the frames above.
TEST(MfdSerialAnswer, IsTwentyCharactersFromByteTwelveOfAnAcceptedAnswer) {
    std::string answer =
        "\x06"
        "00000"
        "00"
        "\xC9"
        "000"
        "12000000000000000042";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(answer.data());
    EXPECT_EQ(CmdKR11::mfdSerialFromAnswer(bytes, 32), "12000000000000000042");
    // A length of 31 is one short of 12 + 20, so nothing is returned.
    EXPECT_FALSE(CmdKR11::mfdSerialFromAnswer(bytes, 31));
    // Changing the last of the five '0' bytes makes the answer no longer accepted. The in-place
    // write keeps the string's buffer, so bytes still points at it.
    answer[5] = '8';
    EXPECT_FALSE(CmdKR11::mfdSerialFromAnswer(bytes, 32));
}

}  // namespace
}  // namespace toolkr::testing
