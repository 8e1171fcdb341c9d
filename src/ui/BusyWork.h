#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <thread>

class QWidget;

namespace toolkr {

class Link;
class LinkTurn;

// Runs a window's sequence of exchanges on a worker thread holding the link's turn, so the
// window thread never waits on a silent printer. While it runs the window is disabled, shows a
// wait cursor and names the operation in its title; the end is handed back on the window thread. A
// window keeps one as its last member; destroying it waits for the worker, serving the boxes it may
// show, so no worker outlives the window it reports to.
// A QObject only to receive the worker's end on the window thread.
class BusyWork final : public QObject {
  public:
    BusyWork(QWidget& window, Link& link);
    ~BusyWork() override;
    BusyWork(const BusyWork&) = delete;
    BusyWork& operator=(const BusyWork&) = delete;

    // Starts `work` with the turn when the link is free; otherwise tells the user
    // "Aguarde o término da operação em andamento." and returns false. `done` runs on the window
    // thread once the worker has given the turn back.
    bool start(const QString& what, std::function<void(LinkTurn&)> work,
               std::function<void()> done = {});
    // start() for a step the window cannot go on without (its tables before a document
    // window opens): the caller waits for the end, but the window thread goes on serving
    // paint, the viewer and the boxes the worker shows; the busy window takes no input.
    // False when it could not start (the user was told why).
    bool runAndWait(const QString& what, std::function<void(LinkTurn&)> work);
    // From start() until the end has been handed back to the window thread. Window thread only.
    bool running() const { return running_; }
    // Until the running work has ended, serving the window thread's queue meanwhile (a box
    // the worker shows is answered there).
    void wait();

  private:
    void finish();

    QWidget& window_;
    Link& link_;
    QString title_;  // the window's own title, given back at the end
    std::function<void()> done_;
    std::thread thread_;
    bool running_ = false;
};

}  // namespace toolkr
