-- Fills the selection with a room: walls round its edge, a floor inside and a door in the
-- middle of each side, with the first wall, floor and door codes of the definitions.
--   plandex-levels run room_generator.lua FILE LEVEL X Y WIDTH HEIGHT
--   in the editor: the selection of the current level
local level, x0, y0, w, h
if arg[1] then
  level, x0, y0, w, h = tonumber(arg[1]), tonumber(arg[2]), tonumber(arg[3]), tonumber(arg[4]), tonumber(arg[5])
  if not (level and x0 and y0 and w and h) then
    error("give the rectangle: room_generator.lua LEVEL X Y WIDTH HEIGHT", 0)
  end
else
  level = plandex.current()
  x0, y0, w, h = plandex.selection()
  if not level or not x0 then error("select the rectangle of the room first", 0) end
end
if w < 3 or h < 3 then error("a room needs at least 3 x 3 cells", 0) end
if x0 < 0 or y0 < 0 or x0 + w > 128 or y0 + h > 128 then error("the room does not fit on the map", 0) end

local function first(kind, what)
  local codes = plandex.codes(0, kind)
  if #codes == 0 then error("the definitions give no " .. what .. " code", 0) end
  return codes[1]
end
local wall, door, floor = first(2, "wall"), first(3, "door"), first(4, "floor")

local x1, y1 = x0 + w - 1, y0 + h - 1
local mx, my = x0 + w // 2, y0 + h // 2
for y = y0, y1 do
  for x = x0, x1 do
    local edge = x == x0 or x == x1 or y == y0 or y == y1
    local code = floor
    if edge then
      local corner = (x == x0 or x == x1) and (y == y0 or y == y1)
      code = (not corner and (x == mx or y == my)) and door or wall
    end
    plandex.set(level, 0, x, y, code)
  end
end
print(string.format("level %d: a room of %d x %d at %d,%d", level, w, h, x0, y0))
