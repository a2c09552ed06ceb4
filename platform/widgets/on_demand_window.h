#pragma once

// Windows that exist once, made on first use and made again after a close.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

// A window that exists once and is created on first use: the first operation
// on it or on one of its controls, hide included, creates it hidden with its
// stored look and runs its creation hook inside that operation. A window the
// user closes from its title bar is destroyed; its next use creates it anew.
class window_slot : public QObject
{
public:
    ~window_slot() override { delete window_; }

    // Runs after the user has closed the window; the slot is empty by then.
    void on_closed(std::function<void()> hook) { closed_hook_ = std::move(hook); }

    bool exists() const { return !window_.isNull(); }

protected:
    void adopt(QWidget *window);
    QPointer<QWidget> window_;

private:
    bool eventFilter(QObject *watched, QEvent *event) override;

    std::function<void()> closed_hook_;
};

template <class W>
class on_demand_window : public window_slot
{
public:
    // Dresses every creation of the window for the desktop, before any of
    // its creation hooks runs, whenever the hooks were added: a load handler
    // may already stack the window or show it. Given once.
    void dress_with(std::function<void(W &)> dressing)
    {
        if (dressing_)
            qFatal("A window was given two dressings");
        dressing_ = std::move(dressing);
    }

    // Runs once for every creation of the window, after its dressing and
    // the hooks added before it: bindings, load handler.
    void on_creation(std::function<void(W &)> hook) { creation_hooks_.push_back(std::move(hook)); }

    W &get()
    {
        if (!window_) {
            auto *window = new W;
            adopt(window);
            if (dressing_)
                dressing_(*window);
            for (const auto &hook : creation_hooks_)
                hook(*window);
        }
        return static_cast<W &>(*window_);
    }
    W *operator->() { return &get(); }
    W &operator*() { return get(); }

private:
    std::function<void(W &)> dressing_;
    std::vector<std::function<void(W &)>> creation_hooks_;
};
