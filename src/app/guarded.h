// Handler errors caught where they arise.
//
// Every connection of a window's signal to one of its handlers goes through
// guarded(): the handler keeps its member-function pointer (a renamed
// handler still fails to compile), and whatever it throws (std::bad_alloc
// when memory runs out, any other exception) is caught before it reaches
// Qt's frames, which are not built to pass exceptions on. The error box says
// so in German (showEscapedError) and the program goes on with the next
// event. The event overrides run their bodies through runGuarded() alike.
// Application::notify stays as the last net for anything else.
//
//     connect(NewBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::NewBtnClick));
#pragma once

#include "application.h"

#include <exception>
#include <utility>

namespace app {

// Runs `body`; an exception it throws is shown and ends it.
template <class Body>
void runGuarded(Body &&body) noexcept
{
    try {
        std::forward<Body>(body)();
    } catch (...) {
        showEscapedError(std::current_exception());
    }
}

// A slot that calls `handler` on `object` with the signal's arguments
// (as many as the handler takes), inside runGuarded().
template <class Object, class Class, class Result, class... Args>
auto guarded(Object *object, Result (Class::*handler)(Args...))
{
    Class *target = object;
    return [target, handler](Args... args) { runGuarded([&] { (target->*handler)(std::forward<Args>(args)...); }); };
}

template <class Object, class Class, class Result, class... Args>
auto guarded(Object *object, Result (Class::*handler)(Args...) const)
{
    const Class *target = object;
    return [target, handler](Args... args) { runGuarded([&] { (target->*handler)(std::forward<Args>(args)...); }); };
}

// A slot that calls the function object `slot` inside runGuarded(); its
// parameters are those of `slot`'s call operator.
template <class Slot>
auto guardedSlot(Slot slot)
{
    return [slot = std::move(slot)](auto &&...args) -> decltype(slot(std::forward<decltype(args)>(args)...)) {
        runGuarded([&] { slot(std::forward<decltype(args)>(args)...); });
    };
}

} // namespace app
