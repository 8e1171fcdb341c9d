# The standard and Qt headers that most files include, parsed once per build tree instead of
# once per file. Angle-bracket names only: a path would tie ccache's hits to one checkout.
# QTest stays out: it reads QT_TESTCASE_BUILDDIR, which differs between test programs and
# would make GCC refuse the shared header.
set(TOOLKR_CORE_PCH
    <algorithm> <array> <atomic> <chrono> <cstdint> <cstring> <functional> <map> <memory>
    <mutex> <optional> <string> <string_view> <thread> <vector>
    <QByteArray> <QDateTime> <QDir> <QFile> <QString> <QStringList>)
set(TOOLKR_WIDGETS_PCH ${TOOLKR_CORE_PCH}
    <QApplication> <QCheckBox> <QComboBox> <QLabel> <QLineEdit> <QPainter> <QPointer>
    <QPushButton> <QTableWidget> <QTimer> <QWidget>)
set(TOOLKR_TEST_PCH ${TOOLKR_CORE_PCH} <gtest/gtest.h>)
set(TOOLKR_WIDGET_TEST_PCH ${TOOLKR_WIDGETS_PCH} <gtest/gtest.h>)
