/*
 * Keeps a window's own states through one state_keeper per window, which keep_state finds or makes
 * and then adds to. Each showing goes through the kept states twice, as a written list before
 * mapping and as requests after it.
 */
#include "window_states.h"

#include "x11_events.h"
#include "x11_properties.h"

#include <QWidget>

#include <utility>
#include <vector>

namespace {

struct kept_state
{
    x11_atom state;
    // Asked anew at every write and request, so its answer may change between showings; what it
    // captures must live as long as the keeper.
    std::function<bool()> wanted;
};

class state_keeper : public QObject
{
public:
    static constexpr char name[] = "vorlix_state_keeper";

    explicit state_keeper(QWidget &window) : QObject(&window)
    {
        setObjectName(QLatin1String(name));
        on_each_x11(window, QEvent::Show, [this](xcb_connection_t *c, xcb_window_t id) { write(c, id); });
        on_each_x11(window, QEvent::ShowToParent, [this](xcb_connection_t *c, xcb_window_t id) { request(c, id); });
    }

    std::vector<kept_state> states;

private:
    void write(xcb_connection_t *c, xcb_window_t id) const
    {
        std::vector<xcb_atom_t> atoms;
        for (const kept_state &s : states) {
            if (s.wanted())
                atoms.push_back(atom(c, s.state));
        }
        set_atom_list(c, id, atom(c, x11_atom::net_wm_state), atoms);
    }

    void request(xcb_connection_t *c, xcb_window_t id) const
    {
        // Unlike write, which leaves an unwanted state out, this also asks for its removal.
        for (const kept_state &s : states)
            request_state(c, id, atom(c, s.state), s.wanted());
    }
};

} // namespace

void keep_state(QWidget &window, x11_atom state, std::function<bool()> wanted)
{
    // Looked up as a plain QObject by name, since state_keeper has no Q_OBJECT for findChild to
    // tell it by.
    auto *keeper = static_cast<state_keeper *>(
        window.findChild<QObject *>(QLatin1String(state_keeper::name), Qt::FindDirectChildrenOnly));
    if (!keeper)
        keeper = new state_keeper(window);
    keeper->states.push_back({state, std::move(wanted)});
}
