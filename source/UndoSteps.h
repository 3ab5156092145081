#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    Makes each thing a user does in the editor one step of the parameter tree's undo history:
    Undo takes back exactly the last one, Redo replays it.

    The tree records a change only when it copies the parameter's value into its state (on its
    timer, or in copyState), into whatever transaction is open at that moment, so a change it has
    not copied yet would join the next action's transaction. So every step opens a transaction of
    its own before its first change, and has the tree copy its changes once it is over, before
    anything else can begin.

    One step is:
    - the changes made inside perform (a preset load, the reset);
    - a change gesture made on the message thread (a drag, a wheel notch, a typed value, a click
      on a switch, a choice in a box), together with the gestures on the same parameter that
      follow it without a mouse press in between, each less than pauseMs after the one before: a
      drag that Shift restarts in the fine mode stays one step, and so does a wheel turn.
    The tree may record one step as several transactions (its timer copies while a drag goes on;
    each wheel notch opens a transaction of its own); they carry the step's name, and undo and redo
    take them together.

    The gesture callbacks run inside the parameter's listener lock, which the audio thread and a
    host restoring its state on a thread of its own take too: they touch nothing but the undo
    manager, and the copy at a gesture's end follows asynchronously (at once when perform, undo or
    redo comes first). Only copyState touches the tree, so a host saving its state on another
    thread sees the tree as it always does. Changes from elsewhere (the host's automation) are
    recorded as the tree records them; one that is pending when a gesture begins joins that
    gesture's step.

    Message thread only; the gesture callback returns at once on other threads.
*/
class UndoSteps final : private juce::AudioProcessorParameter::Listener,
                        private juce::AsyncUpdater
{
public:
    /** The tree must have an undo manager and outlive this object. */
    explicit UndoSteps (juce::AudioProcessorValueTreeState&);
    ~UndoSteps() override;

    /** Runs the changes as one step of their own; the gestures they make belong to it. */
    template <typename Changes>
    void perform (Changes&& changes)
    {
        beginOwnStep();
        changes();
        endOwnStep();
    }

    /** Takes back the last step. Records nothing itself. */
    void undo();

    /** Replays the step undone last. Records nothing itself. */
    void redo();

    /** The longest pause between two gestures on one parameter that are still one step. */
    static constexpr juce::uint32 pauseMs = 500;

private:
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    /** The copy after a gesture. */
    void handleAsyncUpdate() override;

    void beginOwnStep();
    void endOwnStep();
    void moveThroughHistory (bool backwards);

    bool continuesGestureStep (int parameterIndex) const;
    bool isAnyGestureInProgress() const;

    /** The tree copies the values not yet copied, into the transaction open so far; the next
        transaction gets the name given (none: one that no step shares). Never from inside a
        parameter's callbacks. */
    void recordPendingThenBegin (const juce::String& nextTransactionName);
    static juce::String newStepName();

    juce::AudioProcessorValueTreeState& tree;
    juce::UndoManager& undoManager;
    juce::Array<juce::AudioProcessorParameter*> parameters;

    int ownStepDepth = 0;

    // The gesture step that a following gesture may continue; no name when there is none.
    juce::String gestureStepName;
    int gestureStepParameter = -1;
    int gestureStepPresses = 0;         // the mouse presses counted when it began
    juce::uint32 lastGestureEnd = 0;

    // Per parameter: a gesture begun outside perform and not yet ended.
    std::vector<bool> inGesture;

    JUCE_DECLARE_NON_COPYABLE (UndoSteps)
};
