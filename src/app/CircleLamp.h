#pragma once

#include <QColor>
#include <QWidget>

namespace toolkr {

// A round lamp filled with one colour, drawn inside the widget's rectangle.
class CircleLamp : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)

  public:
    explicit CircleLamp(QWidget* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);

    QSize sizeHint() const override { return {16, 16}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor color_{0xC0, 0xC0, 0xC0};
};

}  // namespace toolkr
