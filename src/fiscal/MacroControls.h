#pragma once

#include "fiscal/MacroRecorder.h"

#include <QColor>
#include <QObject>
#include <QPixmap>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace toolkr {

// The round LED of the macro recorder in one colour.
QPixmap ledPixmap(const QColor& colour, int size);

class Session;
class TfmFiscal;
class ThreadMacroPlay;

// The macro controls of the fiscal window: record, pause, stop and play buttons, the run
// count and the blinking LED. Recording and playback themselves are MacroRecorder and
// ThreadMacroPlay; this only maps the controls to them and back.
class MacroControls final : public QObject {
  public:
    MacroControls(Session& session, TfmFiscal& window);
    ~MacroControls() override;

  private:
    void record();
    void pause();
    void stop();
    void play();
    void playerEnded();
    void blink();
    void paintLed(const QColor& colour);
    void keepRunCountInRange();
    void setIdleButtons(bool idle);

    Session& session_;
    TfmFiscal& window_;
    QPushButton* rec_;
    QPushButton* pause_;
    QPushButton* stop_;
    QPushButton* play_;
    QLineEdit* runs_;
    QLabel* led_;
    QTimer* timer_;
    bool ledLit_ = false;
    MacroRecorder recorder_;
    std::unique_ptr<ThreadMacroPlay> player_;
};

}  // namespace toolkr
