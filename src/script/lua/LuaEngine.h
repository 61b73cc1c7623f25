#pragma once

// The Lua runtime of the attached process.
class LuaEngine
{
public:
    LuaEngine() = default;
};
