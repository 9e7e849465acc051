#pragma once

class QWidget;

namespace nuvo {

class Session;

// A library without any operator cannot be signed into: while none is registered, offers to
// register the first supervisor (name, login and password). True when one was registered.
bool offerFirstSupervisor(Session& session, QWidget* parent);

} // namespace nuvo
