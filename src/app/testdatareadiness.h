#pragma once
// Whether the listeners' test data are ready, exactly as the main window shows it. The
// preparation flow decides it: from the workspace check at start-up and after every preparation.
// A session starts only while it holds, and the preparation window offers the stored orders only
// then. Application owns the one instance and hands it to those two flows.

struct TestDataReadiness
{
    bool ready = false;
};
