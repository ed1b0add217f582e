#pragma once

namespace platform {

// Gives the painted controls the roles a screen reader expects (a label is
// static text, a shape a graphic); their names are the widgets' accessible
// names. Installing more than once changes nothing.
void installAccessibleRoles();

} // namespace platform
