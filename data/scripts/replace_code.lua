-- Replaces one code by another in every used level, on one plane (the walls without it).
--   plandex-levels run replace_code.lua FILE FROM TO [PLANE]
--   in the editor: " Run script " with "replace_code.lua FROM TO [PLANE]"
-- Codes are numbers, 0x... in hexadecimal; planes 0 walls, 1 objects, 2 info.
local from, to, plane = math.tointeger(tonumber(arg[1])), math.tointeger(tonumber(arg[2])), tonumber(arg[3] or 0)
if not from or not to then error("give the codes: replace_code.lua FROM TO [PLANE]", 0) end

local get, set = plandex.get, plandex.set
local total = 0
for level = 0, 99 do
  if plandex.used(level) then
    local n = 0
    for y = 0, 127 do
      for x = 0, 127 do
        if get(level, plane, x, y) == from then
          set(level, plane, x, y, to)
          n = n + 1
        end
      end
    end
    if n > 0 then print(string.format("level %d (%s): %d cells", level, plandex.name(level), n)) end
    total = total + n
  end
end
print(string.format("0x%04x replaced by 0x%04x in %d cells", from, to, total))
