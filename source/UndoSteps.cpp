// Each user action in the editor as one step of the parameter tree's undo history.

#include "UndoSteps.h"

namespace
{
    juce::UndoManager& undoManagerOf (juce::AudioProcessorValueTreeState& tree)
    {
        jassert (tree.undoManager != nullptr);
        return *tree.undoManager;
    }

    /** Presses of any mouse button, anywhere: two gestures with a press between them are two
        steps. The framework counts a press before the component under the pointer sees it. */
    int pressesSoFar()
    {
        return juce::Desktop::getInstance().getMouseButtonClickCounter();
    }
}

UndoSteps::UndoSteps (juce::AudioProcessorValueTreeState& treeToUse)
    : tree (treeToUse),
      undoManager (undoManagerOf (treeToUse)),
      parameters (treeToUse.processor.getParameters()),
      inGesture ((size_t) parameters.size(), false)
{
    for (auto* parameter : parameters)
        parameter->addListener (this);
}

UndoSteps::~UndoSteps()
{
    for (auto* parameter : parameters)
        parameter->removeListener (this);

    handleUpdateNowIfNeeded();
}

//==============================================================================
void UndoSteps::undo()
{
    moveThroughHistory (true);
}

void UndoSteps::redo()
{
    moveThroughHistory (false);
}

void UndoSteps::moveThroughHistory (bool backwards)
{
    // The last step's changes first, if the copy after its gesture is still to come.
    handleUpdateNowIfNeeded();
    gestureStepName = {};

    const auto nextName = [this, backwards] { return backwards ? undoManager.getUndoDescription() : undoManager.getRedoDescription(); };
    const auto move = [this, backwards] { return backwards ? undoManager.undo() : undoManager.redo(); };

    // Every transaction of the step: they share its name. One without a name is a step alone.
    const auto step = nextName();

    if (! move())
        return;

    while (step.isNotEmpty() && nextName() == step)
        move();
}

//==============================================================================
void UndoSteps::beginOwnStep()
{
    if (ownStepDepth++ == 0)
    {
        cancelPendingUpdate();
        gestureStepName = {};
        recordPendingThenBegin (newStepName());
    }
}

void UndoSteps::endOwnStep()
{
    if (--ownStepDepth == 0)
        recordPendingThenBegin ({});
}

void UndoSteps::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    if (! juce::MessageManager::existsAndIsCurrentThread() || ! juce::isPositiveAndBelow (parameterIndex, (int) inGesture.size()))
        return;

    if (! gestureIsStarting)
    {
        if (inGesture[(size_t) parameterIndex])
        {
            inGesture[(size_t) parameterIndex] = false;
            lastGestureEnd = juce::Time::getMillisecondCounter();
            triggerAsyncUpdate();
        }

        return;
    }

    // Gestures inside perform belong to its step.
    if (ownStepDepth > 0)
        return;

    // An attachment has just opened a transaction for this gesture; it gets the step's name.
    if (! continuesGestureStep (parameterIndex))
    {
        gestureStepName = newStepName();
        gestureStepParameter = parameterIndex;
        gestureStepPresses = pressesSoFar();
    }

    undoManager.beginNewTransaction (gestureStepName);
    inGesture[(size_t) parameterIndex] = true;
}

void UndoSteps::handleAsyncUpdate()
{
    // A gesture going on again (Shift restarted the drag) is copied when it ends.
    if (! isAnyGestureInProgress())
        recordPendingThenBegin ({});
}

bool UndoSteps::continuesGestureStep (int parameterIndex) const
{
    return gestureStepName.isNotEmpty() && parameterIndex == gestureStepParameter
        && pressesSoFar() == gestureStepPresses
        && juce::Time::getMillisecondCounter() - lastGestureEnd < pauseMs;
}

bool UndoSteps::isAnyGestureInProgress() const
{
    return std::find (inGesture.begin(), inGesture.end(), true) != inGesture.end();
}

void UndoSteps::recordPendingThenBegin (const juce::String& nextTransactionName)
{
    tree.copyState();
    undoManager.beginNewTransaction (nextTransactionName);
}

juce::String UndoSteps::newStepName()
{
    // Unique in the whole history, which outlives this object: a step of an editor opened later
    // never shares the name of one before it.
    return juce::Uuid().toString();
}
