-- A table of every used level: how many cells of its wall and object planes hold codes
-- of each kind of the definitions (codes without a definition under "other").
--   plandex-levels run level_table.lua FILE
local wall_kinds = {{2, "walls"}, {3, "doors"}, {4, "floors"}, {5, "tiles"}}
local object_kinds = {{102, "infos"}, {103, "statics"}, {104, "weapons"}, {105, "traps"},
                      {106, "guards1"}, {107, "guardsB"}, {108, "guards4"}}
local columns = {}
for _, k in ipairs(wall_kinds) do columns[#columns + 1] = {0, k[1], k[2]} end
for _, k in ipairs(object_kinds) do columns[#columns + 1] = {1, k[1], k[2]} end

local head = string.format("%-5s %-24s", "level", "name")
for _, c in ipairs(columns) do head = head .. string.format(" %7s", c[3]) end
print(head .. string.format(" %7s", "other"))

local get, kind = plandex.get, plandex.kind
-- The kind of each code once, not once a cell.
local kinds = {[0] = {}, [1] = {}}
local function kind_of(plane, code)
  local k = kinds[plane][code]
  if k == nil then
    k = kind(plane, code) or false
    kinds[plane][code] = k
  end
  return k
end

for level = 0, 99 do
  if plandex.used(level) then
    local counts, other = {[0] = {}, [1] = {}}, 0
    for plane = 0, 1 do
      local c = counts[plane]
      for y = 0, 127 do
        for x = 0, 127 do
          local code = get(level, plane, x, y)
          if code ~= 0 then
            local k = kind_of(plane, code)
            if k then c[k] = (c[k] or 0) + 1 else other = other + 1 end
          end
        end
      end
    end
    local row = string.format("%5d %-24s", level, plandex.name(level))
    for _, col in ipairs(columns) do row = row .. string.format(" %7d", counts[col[1]][col[2]] or 0) end
    print(row .. string.format(" %7d", other))
  end
end
