#pragma once

#include "fiscal/SensorLamps.h"

#include <QWidget>

#include <array>
#include <memory>

class QLabel;

namespace toolkr {

class Session;
class ThreadSensores;

// "Teste de Sensores e Acionamentos": the printer's sensors as eight lamps, repainted from a
// worker that polls twice a second while the window shows, and "Acionar Gaveta".
class TfmSensores final : public QWidget {
    Q_OBJECT

  public:
    explicit TfmSensores(Session& session, QWidget* parent = nullptr);
    ~TfmSensores() override;

    // Lamps as painted now, in the order of kSensorLamps (for the tests and the window).
    SensorLampStates lamps() const { return lit_; }
    bool polling() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void paint(const StatusNibbles& status);
    void paintLamp(std::size_t index, bool lit);
    void openDrawer();

    Session& session_;
    std::array<QLabel*, kSensorLamps.size()> leds_{};
    std::array<QLabel*, kSensorLamps.size()> labels_{};
    SensorLampStates lit_{};
    std::unique_ptr<ThreadSensores> worker_;
};

}  // namespace toolkr
