/*
 * Declares the call that registers the view components and their hooks.
 */
#pragma once
namespace engine {
class ComponentRegistry;
}
namespace ZORV {
void RegisterPresentationComponents(engine::ComponentRegistry& r);
}
